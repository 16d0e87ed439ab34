/*
 * Exercises the form building blocks (page header, section, labeled row, content row and read-only
 * text area) under the fixture's pinned light appearance and font, so pixel widths and baselines
 * stay fixed. Each test builds a widget, shows it when layout must run, and then reads its parts
 * through accessors to check visibility, accessible names, geometry or focus state.
 */
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/FormRows.h>
#include <CoreUI/Pages/FormSectionView.h>
#include <CoreUI/Pages/ReadOnlyTextArea.h>

#include <QLineEdit>
#include <QTest>

#include "KitWidgetFixture.h"

namespace {

using FormRowsTest = CoreUITesting::KitWidgetTest;

TEST_F(FormRowsTest, HeaderAndSectionHideOnlyEmptyOptionalTexts)
{
    // Each row is title, detail, the expected accessible name and whether the detail shows. The
    // name joins the non-empty texts with ". ", so an empty title leaves just "Version 2". The
    // title label stays shown even when the title is empty.
    const std::tuple<const char *, const char *, const char *, bool> headers[] = {
        {"About", "Version 2", "About. Version 2", true},
        {"About", "", "About", false},
        {"", "Version 2", "Version 2", true},
        {"", "", "", false},
    };
    for (const auto &[title, detail, spoken, detailShown] : headers) {
        QZFormPageHeaderView header(QStringLiteral("x"), QString());
        header.update(QString::fromUtf8(title), QString::fromUtf8(detail));
        EXPECT_EQ(header.accessibleName(), QString::fromUtf8(spoken));
        EXPECT_EQ(!header.detailLabel()->isHidden(), detailShown);
        EXPECT_FALSE(header.titleLabel()->isHidden());
    }
    QZFormSectionView section(QString(), {});
    EXPECT_TRUE(section.titleLabel()->isHidden());
    EXPECT_EQ(section.accessibleName(), QString());
    EXPECT_EQ(section.objectName(), QStringLiteral("CoreFormSection"));
    EXPECT_EQ(section.rowsStack()->objectName(), QStringLiteral("CoreFormSectionRows"));
}

TEST_F(FormRowsTest, LabeledRowKeepsTheTitleWidthAndMeetsTheValuesFirstBaseline)
{
    auto *value = new QLineEdit(QStringLiteral("A long value that takes the rest of the row and then some more"));
    QZFormLabeledValueRow row(QStringLiteral("A title long enough to wrap onto a second line and beyond"), value);
    row.resize(500, row.heightForWidth(500));
    row.show();
    // The title column keeps 155 pixels even for a title this long. The value starts one row
    // spacing after it and runs to the row's edge, so its right + 1 is 500.
    EXPECT_EQ(row.titleLabel()->width(), 155);
    EXPECT_EQ(value->x(), 155 + qRound(QZUIDesignTokens::system().component().form.rowSpacing));
    EXPECT_EQ(value->geometry().right() + 1, 500);
    EXPECT_LE(row.titleLabel()->shownText().count(QLatin1Char('\n')), 1);
    // Both baselines are taken in the row's coordinates, each widget's y plus its own first
    // baseline, so equal values mean the two texts sit on one line.
    const int titleBaseline = row.titleLabel()->y() + QZFormRowGeometry::firstBaseline(*row.titleLabel(), 0);
    const int valueBaseline = value->y() + QZFormRowGeometry::firstBaseline(*value, value->height());
    EXPECT_EQ(titleBaseline, valueBaseline);
    EXPECT_EQ(row.accessibleName(), row.titleLabel()->text());
}

TEST_F(FormRowsTest, ContentRowWithoutInsetsIsItsContent)
{
    auto *content = new QWidget;
    QZFormContentRow row(content, QMarginsF());
    row.resize(300, 80);
    row.show();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 300, 80));
}

TEST_F(FormRowsTest, ReadOnlyTextAreaSelectsButTakesNoTypingAndShowsFocus)
{
    QWidget window;
    auto *area = new QZReadOnlyTextArea;
    area->setParent(&window);
    area->setString(QStringLiteral("log line"));
    window.show();
    // Keys go to the inner text view. The string staying "log line" shows that typing is refused
    // while mouse selection is still allowed.
    QTest::keyClicks(area->textView(), QStringLiteral("typed"));
    EXPECT_EQ(area->string(), QStringLiteral("log line"));
    EXPECT_TRUE(area->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    area->textView()->onFocusChange(true);
    EXPECT_TRUE(area->chrome()->isFocused());
    area->textView()->onFocusChange(false);
    EXPECT_FALSE(area->chrome()->isFocused());
}

} // namespace
