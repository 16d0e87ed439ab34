/*
 * Tests settings sections and rows: hairline separators between rows, which section styles stand
 * on a content panel, what a row shows for a given title, summary, symbol and accessory, that a
 * wrapped summary stays inside its row at the largest text size, and the navigation row's
 * highlight and activation. Parts are found by object name.
 */
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/NavigationRow.h>
#include <CoreUI/Content/SettingsRowView.h>
#include <CoreUI/Content/SettingsSectionView.h>
#include <CoreUI/Design/TextSize.h>
#include <CoreUI/Pages/FormSectionView.h>

#include <QLabel>
#include <QLayout>
#include <QTest>

#include "KitWidgetFixture.h"

namespace {

using SettingsSectionTest = CoreUITesting::KitWidgetTest;

std::vector<QZSettingsRowView *> rows(int count)
{
    std::vector<QZSettingsRowView *> made;
    // Titles "Row 0", "Row 1" and so on, each with an empty summary.
    for (int index = 0; index < count; ++index)
        made.push_back(new QZSettingsRowView(QStringLiteral("Row %1").arg(index), QString()));
    return made;
}

// The children of the rows stack in layout order, by kind.
QStringList rowsOrder(const QZSettingsSectionView &section)
{
    const QWidget *stack = section.findChild<QWidget *>(QStringLiteral("CoreSettingsSection.Rows"));
    QStringList order;
    for (int index = 0; index < stack->layout()->count(); ++index) {
        QWidget *child = stack->layout()->itemAt(index)->widget();
        // Separators are written as "|" and every other child by its object name, so the order can
        // be compared as a plain list.
        order.append(dynamic_cast<QZSeparatorView *>(child) ? QStringLiteral("|") : child->objectName());
    }
    return order;
}

TEST_F(SettingsSectionTest, SeparatesEachTwoRowsWithOneHairline)
{
    const QString row = QStringLiteral("CoreSettingsRow");
    const QString line = QStringLiteral("|");
    // n rows give n − 1 hairlines: none for 0 or 1 row, two for 3 rows.
    const std::pair<int, QStringList> table[] = {
        {0, {}},
        {1, {row}},
        {3, {row, line, row, line, row}},
    };
    for (const auto &[count, expected] : table) {
        SCOPED_TRACE(count);
        QZSettingsSectionView section(QStringLiteral("General"), rows(count));
        EXPECT_EQ(rowsOrder(section), expected);
    }
}

TEST_F(SettingsSectionTest, OnlyLayeredStylesStandOnAPanel)
{
    QZSettingsSectionView plain(QStringLiteral("General"), rows(1));
    // The default style lays rows out directly; only the grouped style adds a panel, and that
    // panel has a valid background layer.
    EXPECT_EQ(plain.findChild<QWidget *>(QStringLiteral("CoreContentPanel")), nullptr);
    EXPECT_NE(plain.findChild<QWidget *>(QStringLiteral("CoreSettingsSection.Layout")), nullptr);
    QZSettingsSectionView grouped(QStringLiteral("General"), rows(1), QZContentPanelStyle::grouped);
    auto *panel =
        dynamic_cast<QZContentPanelView *>(grouped.findChild<QWidget *>(QStringLiteral("CoreSettingsSection.Panel")));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->surfaceLayer().background.isValid());
    EXPECT_EQ(grouped.section()->accessibleName(), QStringLiteral("General"));
    // An empty title hides the section's title label.
    grouped.updateTitle(QString());
    EXPECT_TRUE(grouped.section()->titleLabel()->isHidden());
}

TEST_F(SettingsSectionTest, RowShowsWhatItIsGiven)
{
    auto *accessory = new QWidget;
    auto *named = new QWidget;
    named->setObjectName(QStringLiteral("Mine"));
    QZSettingsRowView bare(QStringLiteral("Sync"), QString(), std::nullopt, QZSymbolTone::standard, accessory);
    QZSettingsRowView full(QStringLiteral("Sync"), QStringLiteral("Every hour"), QStringLiteral("doc.text"),
                           QZSymbolTone::accent, named);
    // With no summary the label hides, the name is the title alone, and with no symbol there is no
    // symbol view at all.
    EXPECT_TRUE(bare.summaryLabel()->isHidden());
    EXPECT_EQ(bare.accessibleName(), QStringLiteral("Sync"));
    EXPECT_EQ(bare.symbolView(), nullptr);
    // The row names an accessory that has no object name and leaves a named one as it is.
    EXPECT_EQ(accessory->objectName(), QStringLiteral("CoreSettingsRow.Accessory"));
    EXPECT_EQ(full.accessibleName(), QStringLiteral("Sync. Every hour"));
    EXPECT_FALSE(full.symbolView()->pixmap().isNull());
    EXPECT_EQ(named->objectName(), QStringLiteral("Mine"));
}

// A summary that wraps at the row's width, though it would fit one line at its preferred width, keeps every line it
// shows inside the row: the row is as tall as the wrapped text, and so must be the column that holds it.
TEST_F(SettingsSectionTest, WrappedSummaryShowsEveryLineInsideTheRow)
{
    // The extra-large text size makes the summary wrap at a 420-point row width.
    textSize.setTextSize(QZTextSize::extraLarge);
    auto *toggle = new QWidget;
    toggle->setFixedSize(40, 24);
    QZSettingsRowView row(QStringLiteral("Icon cache"),
                          QStringLiteral("Cached icons are kept for faster start-up and rebuilt when changed."),
                          QStringLiteral("trash"), QZSymbolTone::destructive, toggle);
    // The height comes from heightForWidth, and activating both layouts places the children now
    // rather than on a later event.
    row.resize(420, row.heightForWidth(420));
    row.layout()->activate();
    QWidget *column = row.summaryLabel()->parentWidget();
    column->layout()->activate();

    const QZTextLabel *summary = row.summaryLabel();
    // One newline means the summary shows exactly two lines.
    EXPECT_EQ(summary->shownText().count(QLatin1Char('\n')), 1);
    EXPECT_GE(summary->height(), summary->heightForWidth(summary->width()));
    // bottom() is y + height − 1, so each bound being no more than its parent's height − 1 keeps
    // the summary inside the column and the column inside the row.
    EXPECT_LE(summary->geometry().bottom(), column->height() - 1);
    EXPECT_LE(column->geometry().bottom(), row.height() - 1);
}

TEST_F(SettingsSectionTest, NavigationRowHighlightsOnlyWhileEnabled)
{
    QZNavigationRow row(QStringLiteral("Advanced"));
    EXPECT_EQ(row.symbolName(), QStringLiteral("chevron.right"));
    int activations = 0;
    row.onActivate = [&] { ++activations; };
    row.resize(200, 32);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&row, &enter);
    // A direct enter event gives a nonzero highlight, and disabling the row drops it to 0.
    EXPECT_GT(row.highlightAlpha(), 0);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(activations, 1);
    row.setEnabled(false);
    EXPECT_EQ(row.highlightAlpha(), 0);
    // With onActivate cleared, a click on the re-enabled row calls nothing, so the count stays 1.
    row.onActivate = nullptr;
    row.setEnabled(true);
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(activations, 1);
}

} // namespace
