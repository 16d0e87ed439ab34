/*
 * Checks the comparison grid that QZComparisonGridView::make builds. It covers the order of
 * header, hairlines and rows in the content stack, the accessible names and roles, which inputs
 * make make refuse to build, how column settings style the labels, and how the border follows the
 * shared contrast option. The helpers at the top build columns and rows and inspect the widget
 * tree that make returns.
 */
#include <CoreUI/Components/SeparatorView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Pages/ComparisonGridView.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <QAccessible>
#include <QLayout>

#include "KitWidgetFixture.h"

namespace {

using ComparisonGridTest = CoreUITesting::KitWidgetTest;

// Builds a column from a UTF-8 title and always sets standard emphasis; a test that needs strong
// values changes valueEmphasis on the returned column.
QZComparisonGridColumn column(const char *title,
                              QZComparisonGridAlignment alignment = QZComparisonGridAlignment::leading,
                              QZComparisonGridValueTone tone = QZComparisonGridValueTone::primary)
{
    return {QString::fromUtf8(title), alignment, tone, QZTextEmphasis::standard};
}

// Builds one row whose values keep the order of the given texts, so a list of two texts matches a
// grid of two columns.
QZComparisonGridRow values(std::initializer_list<const char *> texts)
{
    QZComparisonGridRow row;
    for (const char *text : texts)
        row.values.append(QString::fromUtf8(text));
    return row;
}

// Hairlines inside `view` (the separator has no meta-object of its own, so findChildren can't tell it).
int separatorsIn(const QWidget *view)
{
    int count = 0;
    // findChildren searches the whole subtree by default, so on the grid this counts nested
    // hairlines, including those inside rows.
    for (const QWidget *child : view->findChildren<QWidget *>())
        count += dynamic_cast<const QZSeparatorView *>(child) ? 1 : 0;
    return count;
}

// The content stack's children in order: identifiers, separators as "|".
QStringList stackOrder(const QZComparisonGridView &grid)
{
    QStringList order;
    QLayout *stack = grid.contentStack()->layout();
    // Reads only the direct items of the content stack's layout, in layout order, so hairlines
    // inside a row are not listed; every item there is expected to hold a widget.
    for (int index = 0; index < stack->count(); ++index) {
        QWidget *child = stack->itemAt(index)->widget();
        order.append(dynamic_cast<QZSeparatorView *>(child) ? QStringLiteral("|") : child->objectName());
    }
    return order;
}

// With three rows a hairline sits between each pair of neighbours and none follows the last row.
// The grid joins titles with ", ", the header with ". ", and each row pairs "title: value" joined
// by ". ".
TEST_F(ComparisonGridTest, StacksHeaderSeparatorsAndRowsInOrder)
{
    const auto grid = QZComparisonGridView::make({column("Plan"), column("Price")},
                                                 {values({"Free", "0"}), values({"Pro", "5"}), values({"Team", "9"})});
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(stackOrder(*grid).join(u' '), QStringLiteral("QZComparisonGrid.Header | QZComparisonGrid.Row.0 | "
                                                           "QZComparisonGrid.Row.1 | QZComparisonGrid.Row.2"));
    EXPECT_EQ(grid->accessibleName(), QStringLiteral("Plan, Price"));
    // The grid reports a Table role and each row a Row role, so assistive tools can read the stack
    // as a table.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(grid.get())->role(), QAccessible::Table);
    auto *header = grid->findChild<QWidget *>(QStringLiteral("QZComparisonGrid.Header"));
    EXPECT_EQ(header->accessibleName(), QStringLiteral("Plan. Price"));
    auto *first = grid->findChild<QWidget *>(QStringLiteral("QZComparisonGrid.Row.0"));
    EXPECT_EQ(first->accessibleName(), QStringLiteral("Plan: Free. Price: 0"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first)->role(), QAccessible::Row);
    // A hairline after every cell but the last of each row.
    EXPECT_EQ(separatorsIn(first), 1);
}

// make returns null when there are no columns or when any row's value count differs from the
// column count, here one value against two columns. Zero rows is accepted and leaves only the
// header.
TEST_F(ComparisonGridTest, RefusesNoColumnsAndRowsOfTheWrongLength)
{
    EXPECT_EQ(QZComparisonGridView::make({}, {}), nullptr);
    EXPECT_EQ(QZComparisonGridView::make({column("A"), column("B")}, {values({"1", "2"}), values({"3"})}), nullptr);
    const auto empty = QZComparisonGridView::make({column("A"), column("B")}, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(stackOrder(*empty), QStringList({QStringLiteral("QZComparisonGrid.Header")}));
}

// One trailing, success-toned, strong column with one row. Header and cell share the object name
// CellLabel, so exactly two labels are found.
TEST_F(ComparisonGridTest, ColumnStylesValuesButHeaderStaysPrimaryStrong)
{
    const QZAtomicTokens::Text text = QZUIDesignTokens::system().atom().text;
    QZComparisonGridColumn done =
        column("Done", QZComparisonGridAlignment::trailing, QZComparisonGridValueTone::success);
    done.valueEmphasis = QZTextEmphasis::strong;
    const auto grid = QZComparisonGridView::make({done}, {values({"Yes"})});
    const QList<QZTextLabel *> labels = grid->findChildren<QZTextLabel *>(QStringLiteral("QZComparisonGrid.CellLabel"));
    ASSERT_EQ(labels.size(), 2);
    for (QZTextLabel *label : labels) {
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_TRUE(label->font().bold() || label->font().weight() > QFont::Medium);
    }
    // findChildren does not promise an order, so the header label is found by its text before the
    // colours are compared.
    const bool headerFirst = labels[0]->text() == QStringLiteral("Done");
    EXPECT_EQ(labels[headerFirst ? 0 : 1]->resolvedTextColor(), resolved(text.primary));
    EXPECT_EQ(labels[headerFirst ? 1 : 0]->resolvedTextColor(), resolved(text.success));
    EXPECT_EQ(separatorsIn(grid.get()), 1); // between header and row; a one-column row has none
    EXPECT_EQ(separatorsIn(grid->findChild<QWidget *>(QStringLiteral("QZComparisonGrid.Row.0"))), 0);
}

// The border width follows the shared contrast option on the existing grid without rebuilding it;
// the last check makes sure the two widths differ, so the toggling is really observed.
TEST_F(ComparisonGridTest, IncreasedContrastTogglesTheBorder)
{
    const QZComponentTokens::ComparisonGrid metrics = QZUIDesignTokens::system().component().comparisonGrid;
    const auto grid = QZComparisonGridView::make({column("A")}, {});
    EXPECT_EQ(grid->surfaceLayer().borderWidth, metrics.borderWidth);
    // The option is shared, so it is set back to false before the test ends to leave later tests
    // at normal contrast.
    QZDisplayOptions::shared().setIncreaseContrast(true);
    EXPECT_EQ(grid->surfaceLayer().borderWidth, metrics.increasedContrastBorderWidth);
    QZDisplayOptions::shared().setIncreaseContrast(false);
    EXPECT_EQ(grid->surfaceLayer().borderWidth, metrics.borderWidth);
    EXPECT_NE(metrics.borderWidth, metrics.increasedContrastBorderWidth);
}

} // namespace
