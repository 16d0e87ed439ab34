/*
 * Checks how StackLayout places and measures its children. The tests cover a table of vertical
 * cases, a horizontal row with a stretch in both layout directions, a centred column that mixes a
 * fixed child with wrapping text, and a sequence of changes that must each move the stack's kept
 * measurements. Each test installs the stack on a local host widget. Sizes are read from sizeHint
 * or heightForWidth before activate, so the host can be sized to them before the resulting
 * geometries are compared.
 */
#include <CoreUI/Components/StackLayout.h>

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using CorvaneCoreUI::StackLayout;

namespace {

// A column of three 40×20 children inside a 100-wide host.
struct ColumnCase
{
    const char *name;
    int spacing;
    int customAfterFirst; // negative: none
    int customAfterSecond;
    // When true, the middle child is hidden after the spacings are set, so its height and one gap
    // must both drop out.
    bool secondHidden;
    std::vector<int> expectedTops; // of the visible children, top to bottom
    // For three 20-high children with spacing 8 this is 20 + 8 + 20 + 8 + 20 = 76.
    int expectedHeight;
};

class StackLayoutColumnTest : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(StackLayoutColumnTest, PlacesVisibleChildrenWithTheirSpacing)
{
    const ColumnCase &row = GetParam();
    QWidget host;
    // Passing the host as parent installs the stack as the host's layout.
    auto *stack = new StackLayout(Qt::Vertical, &host);
    stack->setSpacing(row.spacing);
    std::vector<QWidget *> children;
    for (int index = 0; index < 3; ++index) {
        auto *child = new QWidget;
        child->setFixedSize(40, 20);
        stack->addWidget(child);
        children.push_back(child);
    }
    // Custom spacing is keyed by the child it follows, so this widens only the gap below the first
    // child.
    if (row.customAfterFirst >= 0)
        stack->setCustomSpacing(row.customAfterFirst, children[0]);
    if (row.customAfterSecond >= 0)
        stack->setCustomSpacing(row.customAfterSecond, children[1]);
    // Hiding comes after all spacings are set, so the stack must react to a hide and not only to
    // what it saw when children were added.
    children[1]->setHidden(row.secondHidden);

    // sizeHint is read before the host is sized. Its height then becomes the host height, so no
    // spare room shifts the children.
    EXPECT_EQ(stack->sizeHint().height(), row.expectedHeight);
    host.resize(100, row.expectedHeight);
    stack->activate();
    std::vector<int> tops;
    for (QWidget *child : children) {
        // Only visible children's tops are collected, matching expectedTops.
        if (!child->isHidden())
            tops.push_back(child->geometry().top());
    }
    EXPECT_EQ(tops, row.expectedTops);
}

// Traced with spacing 8: a custom 20 after the first child puts the third at 20 + 20 + 20 + 8 =
// 68. With the middle child hidden, the third follows the first by the first's gap: 28 with plain
// spacing, 22 with a custom 2. A custom 30 after the hidden child is dropped along with it.
INSTANTIATE_TEST_SUITE_P(Cases, StackLayoutColumnTest,
                         ::testing::Values(ColumnCase{"Spacing", 8, -1, -1, false, {0, 28, 56}, 76},
                                           ColumnCase{"CustomAfterOne", 8, 20, -1, false, {0, 40, 68}, 88},
                                           ColumnCase{"HiddenTakesNoRoomNorSpacing", 8, -1, -1, true, {0, 28}, 48},
                                           ColumnCase{"HiddenTakesItsCustomSpacingAlong", 8, -1, 30, true, {0, 28}, 48},
                                           ColumnCase{"CustomAfterHiddenOnesNeighbour", 8, 2, -1, true, {0, 22}, 42}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StackLayoutRowTest, StretchPushesTheFollowingChildrenToTheTrailingEdge)
{
    // Runs the same row mirrored; in right to left each x position is 400 minus the left-to-right
    // right edge.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget host;
        host.setLayoutDirection(direction);
        auto *row = new StackLayout(Qt::Horizontal, &host);
        row->setSpacing(8);
        auto *leading = new QWidget;
        leading->setFixedSize(50, 20);
        auto *first = new QWidget;
        first->setFixedSize(60, 20);
        auto *second = new QWidget;
        second->setFixedSize(70, 20);
        row->addWidget(leading);
        row->addStretch();
        row->addWidget(first);
        row->addWidget(second);
        // Traced in 400 wide with spacing 8: the stretch takes the leftover room, so second sits
        // at 400 - 70 = 330 and first at 330 - 8 - 60 = 262. Mirrored, leading is at 400 - 50 =
        // 350, first at 400 - 262 - 60 = 78 and second at 0.
        host.resize(400, 20);
        row->activate();

        const bool leftToRight = direction == Qt::LeftToRight;
        EXPECT_EQ(leading->geometry().left(), leftToRight ? 0 : 350);
        EXPECT_EQ(first->geometry().left(), leftToRight ? 262 : 78);
        EXPECT_EQ(second->geometry().left(), leftToRight ? 330 : 0);
    }
}

TEST(StackLayoutColumnAlignmentTest, CentredChildKeepsItsWidthWhileWrappingTextFillsTheColumn)
{
    QWidget host;
    auto *column = new StackLayout(Qt::Vertical, &host);
    column->setStackAlignment(StackLayout::Alignment::center);
    auto *symbol = new QWidget;
    symbol->setFixedSize(24, 24);
    auto *text = new QLabel(QStringLiteral("A line of text long enough to wrap in a narrow column of the card"));
    text->setWordWrap(true);
    column->addWidget(symbol);
    column->addWidget(text);
    // The host gets the height the column needs at 120 wide, since wrapping text makes the height
    // depend on the width.
    host.resize(120, column->heightForWidth(120));
    column->activate();

    // A centred 24-wide child in a 120-wide column starts at (120 - 24) / 2 = 48. Centring does
    // not stretch it, while the word-wrapping label still takes the full width.
    EXPECT_EQ(symbol->geometry(), QRect(48, 0, 24, 24));
    EXPECT_EQ(text->geometry().width(), 120);
    EXPECT_EQ(text->geometry().height(), text->heightForWidth(120));
    // Narrower means more wrapped lines, so the column is taller at 120 than at 400.
    EXPECT_GT(column->heightForWidth(120), column->heightForWidth(400));
}

// The stack keeps its measurements, so every change of a child or of the stack itself must reach them.
TEST(StackLayoutMeasureTest, MeasurementsFollowEveryChange)
{
    QWidget host;
    auto *stack = new StackLayout(Qt::Vertical, &host);
    auto *first = new QWidget;
    first->setFixedSize(40, 20);
    auto *label = new QLabel(QStringLiteral("Short"));
    label->setWordWrap(true);
    stack->addWidget(first);
    stack->addWidget(label);
    // Gathers all three measurements in one tuple, so a change is caught if it moves any one of
    // them.
    const auto measured = [&] {
        return std::tuple(stack->sizeHint(), stack->minimumSize(), stack->heightForWidth(60));
    };

    const struct
    {
        const char *name;
        std::function<void()> change;
    } table[] = {
        {"child resized", [&] { first->setFixedSize(50, 30); }},
        {"child hidden", [&] { first->hide(); }},
        {"child shown", [&] { first->show(); }},
        {"text longer", [&] { label->setText(QStringLiteral("A much longer text that wraps over several lines")); }},
        {"spacing", [&] { stack->setSpacing(12); }},
        {"custom spacing", [&] { stack->setCustomSpacing(3, first); }},
        {"margins", [&] { stack->setContentsMargins(5, 6, 7, 8); }},
        {"child added", [&] { stack->addWidget(new QLabel(QStringLiteral("More"))); }},
    };
    // Rows run in order on the same stack, so each starts from the previous state: "child shown"
    // undoes "child hidden", and "custom spacing" applies on top of spacing 12.
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        const auto before = measured();
        row.change();
        EXPECT_NE(measured(), before);
    }
}

} // namespace
