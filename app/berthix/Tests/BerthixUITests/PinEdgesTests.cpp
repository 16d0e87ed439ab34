/*
 * Tests BerthixUI::pinEdges, which keeps a widget at the given margins inside another widget,
 * either its parent or a sibling within the same parent, and which goes on following that widget
 * as it is later resized or moved.
 */
#include <BerthixUI/Layout/PinEdges.h>

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PinEdges, KeepsTheViewAtItsInsetsInsideTheOtherView)
{
    QWidget container;
    container.resize(200, 100);
    auto *view = new QWidget(&container);
    // A hidden widget hears of its new size only when it is shown.
    container.show();

    BerthixUI::pinEdges(view, &container);
    EXPECT_EQ(view->geometry(), container.rect());

    // Top 4, left 8, bottom 12, right 16.
    BerthixUI::pinEdges(view, &container, QMargins(8, 4, 16, 12));
    // A QRect built from two points includes both corners, hence the -1 terms: the right edge is
    // 200 - 16 - 1 = 183, so the width is 200 - 8 - 16 = 176.
    EXPECT_EQ(view->geometry(), QRect(QPoint(8, 4), QPoint(200 - 16 - 1, 100 - 12 - 1)));

    container.resize(300, 150);
    EXPECT_EQ(view->geometry(), QRect(QPoint(8, 4), QPoint(300 - 16 - 1, 150 - 12 - 1)));
}

TEST(PinEdges, FollowsASiblingWhereverItMoves)
{
    QWidget window;
    window.resize(400, 300);
    auto *backdrop = new QWidget(&window);
    backdrop->setGeometry(50, 40, 200, 100);
    auto *overlay = new QWidget(&window);
    window.show();

    BerthixUI::pinEdges(overlay, backdrop, QMargins(8, 4, 16, 12));
    // For a sibling, the margins are offset from the sibling's origin: 50 + 8 = 58 and 40 + 4 =
    // 44, with a width of 200 - 24 = 176 and a height of 100 - 16 = 84.
    EXPECT_EQ(overlay->geometry(), QRect(58, 44, 200 - 24, 100 - 16));

    backdrop->setGeometry(10, 20, 100, 60);
    // The move is followed without calling pinEdges again: 10 + 8 = 18 and 20 + 4 = 24.
    EXPECT_EQ(overlay->geometry(), QRect(18, 24, 100 - 24, 60 - 16));
}

} // namespace
