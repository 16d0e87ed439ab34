/*
 * Tests QZEmptyStateView, which shows a symbol, a title, a detail and two action buttons. A part
 * is shown only when it has something to show: a known symbol, a text that is not empty, or an
 * action title that is present and not empty. The accessible name joins the title and the detail.
 * A later update() can show parts again that an earlier state hid. The buttons call whichever
 * closure is set when they are pressed. The content sits in a centred column whose top and bottom
 * insets are the only difference between the standard and compact layouts.
 */
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pages/EmptyStateView.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <QLabel>
#include <QTest>

#include "KitWidgetFixture.h"

namespace {

using EmptyStateTest = CoreUITesting::KitWidgetTest;

// This name must be in the symbol table for the symbol part to show; "no.such.symbol" below is the
// unknown case.
const QString known = QZSymbolName(u"doc.text");

struct Shown
{
    bool symbol;
    bool title;
    bool detail;
    bool primary;
    bool secondary;
    bool operator==(const Shown &) const = default;
};

Shown shownParts(const QZEmptyStateView &view)
{
    // isHidden is used rather than isVisible because the view is never shown here, and isVisible
    // would be false for every part.
    return {!view.symbolView()->isHidden(), !view.titleLabel()->isHidden(), !view.detailLabel()->isHidden(),
            !view.primaryButton()->isHidden(), !view.secondaryButton()->isHidden()};
}

TEST_F(EmptyStateTest, ShowsExactlyThePartsThatHaveSomethingToShow)
{
    // Null stands for an absent text.
    struct Case
    {
        const char *name;
        const char *symbol;
        const char *title;
        const char *detail;
        const char *primary;
        const char *secondary;
        Shown shown;
        const char *spoken;
    };
    // A null pointer becomes an absent value; an empty text stays present but empty.
    const auto optional = [](const char *text) { return text ? std::optional(QString::fromUtf8(text)) : std::nullopt; };
    // The table keeps a pointer into this buffer, so the byte array must outlive the table.
    const QByteArray knownName = known.toUtf8();
    // Each row pins a rule. In "title only" an empty detail is hidden. In "everything" title and
    // detail are joined as "No apps. Add one.". An unknown symbol and empty action titles hide
    // their parts. The secondary action shows even without a primary, and nothing spoken gives an
    // empty name.
    const Case table[] = {
        {"title only", nullptr, "No apps", "", nullptr, nullptr, {false, true, false, false, false}, "No apps"},
        {"everything",
         knownName.constData(),
         "No apps",
         "Add one.",
         "Add",
         "Import",
         {true, true, true, true, true},
         "No apps. Add one."},
        {"unknown symbol, empty action titles",
         "no.such.symbol",
         "",
         "Add one.",
         "",
         "",
         {false, false, true, false, false},
         "Add one."},
        {"nothing", nullptr, "", "", nullptr, "Import", {false, false, false, false, true}, ""},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        QZEmptyStateView view(optional(row.symbol), QString::fromUtf8(row.title), QString::fromUtf8(row.detail),
                              optional(row.primary), optional(row.secondary));
        EXPECT_EQ(shownParts(view), row.shown);
        EXPECT_EQ(view.accessibleName(), QString::fromUtf8(row.spoken));
    }
}

TEST_F(EmptyStateTest, ALaterUpdateBringsHiddenPartsBack)
{
    // The unknown symbol and the empty detail leave only the title shown.
    QZEmptyStateView view(QStringLiteral("no.such.symbol"), QStringLiteral("No apps"), QString(), std::nullopt,
                          std::nullopt);
    EXPECT_EQ(shownParts(view), (Shown{false, true, false, false, false}));
    view.update(known, QStringLiteral("No apps"), QStringLiteral("Add one."), QStringLiteral("Add"), std::nullopt);
    EXPECT_EQ(shownParts(view), (Shown{true, true, true, true, false}));
    EXPECT_EQ(view.primaryButton()->text(), QStringLiteral("Add"));
    // A known symbol after the update gives the symbol view a pixmap.
    EXPECT_FALSE(view.symbolView()->pixmap().isNull());
    // An empty action title hides the primary button just as an absent one would.
    view.update(std::nullopt, QStringLiteral("No apps"), QString(), QString(), std::nullopt);
    EXPECT_EQ(shownParts(view), (Shown{false, true, false, false, false}));
}

TEST_F(EmptyStateTest, PressesCallTheClosureSetAtThatMoment)
{
    QZEmptyStateView view(std::nullopt, QStringLiteral("No apps"), QString(), QStringLiteral("Add"),
                          QStringLiteral("Import"));
    QStringList heard;
    // This press comes before any closure is set, so nothing is heard from it.
    QTest::mouseClick(view.primaryButton(), Qt::LeftButton);
    view.onPrimaryAction = [&] { heard.append(QStringLiteral("primary")); };
    view.onSecondaryAction = [&] { heard.append(QStringLiteral("secondary")); };
    QTest::mouseClick(view.secondaryButton(), Qt::LeftButton);
    QTest::mouseClick(view.primaryButton(), Qt::LeftButton);
    // Only the two presses made after the closures were set are heard, in the order they were
    // made.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("secondary"), QStringLiteral("primary")}));
}

TEST_F(EmptyStateTest, CentresAColumnOfLimitedWidthAndTheLayoutsDifferOnlyInInsets)
{
    const QZComponentTokens::EmptyState metrics = QZUIDesignTokens::system().component().emptyState;
    // The detail is repeated twelve times so that it must wrap past the line limit and be cut
    // short.
    const QString longDetail = QStringLiteral("Nothing has been added to this list yet. ").repeated(12);
    std::vector<QRect> columns;
    for (const QZEmptyStateLayout layout : {QZEmptyStateLayout::standard, QZEmptyStateLayout::compact}) {
        QZEmptyStateView view(known, QStringLiteral("No apps"), longDetail, QStringLiteral("Add"),
                              QStringLiteral("Import"), layout);
        // The view's height for width is used when it gives one; otherwise the height falls back
        // to the size hint.
        const int height = view.heightForWidth(800) > 0 ? view.heightForWidth(800) : view.sizeHint().height();
        view.resize(800, height);
        view.show();
        QCoreApplication::processEvents();
        // The column is found by its object name, so renaming it breaks this lookup.
        const QWidget *column = view.findChild<QWidget *>(QStringLiteral("CoreEmptyState.Column"));
        ASSERT_NE(column, nullptr);
        const qreal inset =
            layout == QZEmptyStateLayout::standard ? metrics.verticalInset : metrics.compactVerticalInset;
        EXPECT_EQ(column->y(), qRound(inset));
        // The bottom of a QRect is its top plus height minus one, so one is taken off to get the
        // bottom inset.
        EXPECT_EQ(view.height() - column->geometry().bottom() - 1, qRound(inset));
        EXPECT_EQ(column->geometry().center().x(), view.rect().center().x());
        // The text width is held to the token's maximum even though the view is 800 wide.
        EXPECT_LE(view.detailLabel()->width(), qRound(metrics.maximumTextWidth));
        EXPECT_EQ(view.detailLabel()->width(), view.titleLabel()->width());
        // Three line breaks mean the detail is shown on four lines, ending in an ellipsis where it
        // was cut.
        EXPECT_EQ(view.detailLabel()->shownText().count(u'\n'), 3);
        EXPECT_TRUE(view.detailLabel()->shownText().endsWith(u'…'));

        // The secondary action stands before the primary one, the action spacing apart.
        const QRect secondary = view.secondaryButton()->geometry();
        const QRect primary = view.primaryButton()->geometry();
        // The gap is measured the same way: left edge minus right edge minus one.
        EXPECT_EQ(primary.left() - secondary.right() - 1, qRound(metrics.actionSpacing));
        columns.push_back(column->geometry());
    }
    // Both layouts must give the column the same size, since only the insets differ.
    EXPECT_EQ(columns[0].size(), columns[1].size());
}

} // namespace
