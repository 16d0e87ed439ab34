/*
 * Tests window layout geometry: the initial content size, the recovery of saved frames that lie
 * off-screen, centring, and the choice of screen. Going by the expectations, the metrics take a
 * fraction of the screen, a fallback size used when no usable screen exists, a minimum size and an
 * optional margin. Every case compares exact rectangles or sizes.
 */
#include <QRectF>

#include <CoreUI/WindowStack/WindowLayoutMetrics.h>

#include <gtest/gtest.h>

namespace {

struct SizeCase
{
    const char *name;
    QZWindowLayoutMetrics metrics;
    std::optional<QRectF> visibleFrame;
    QSizeF expected;
};

TEST(WindowLayoutMetrics, InitialContentSizeTakesTheFractionWithinTheMinimumAndTheUsableFrame)
{
    const QZWindowLayoutMetrics standard(QSizeF(0.8, 0.75), QSizeF(900, 640), QSizeF(980, 640));
    const QZWindowLayoutMetrics margined(QSizeF(0.8, 0.75), QSizeF(900, 640), QSizeF(980, 640), 20);
    // 1440 × 0.8 = 1152 and 900 × 0.75 = 675. On the 1024 by 700 screen, 819.2 and 525 fall below
    // the minimum and rise to 980 and 640. A 20 margin leaves 860 by 560, which caps the size even
    // below the minimum. With no screen, zero width or margins eating the screen, the fallback 900
    // by 640 is used.
    const SizeCase cases[] = {
        {"fraction of a large screen", standard, QRectF(0, 0, 1440, 900), QSizeF(1152, 675)},
        {"raised to the minimum", standard, QRectF(0, 25, 1024, 700), QSizeF(980, 640)},
        {"usable frame wins over the minimum", margined, QRectF(0, 0, 900, 600), QSizeF(860, 560)},
        {"no screen", standard, std::nullopt, QSizeF(900, 640)},
        {"screen of no width", standard, QRectF(0, 0, 0, 800), QSizeF(900, 640)},
        {"margins eat the screen", margined, QRectF(0, 0, 40, 800), QSizeF(900, 640)},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.metrics.initialContentSize(c.visibleFrame), c.expected);
    }
}

struct FrameCase
{
    const char *name;
    QRectF frame;
    QRectF expected;
};

TEST(WindowLayoutMetrics, RecoveredFramesKeepTheirSizeAndEnoughOfThemOnTheUsableFrame)
{
    const QZWindowLayoutMetrics metrics(QSizeF(1, 1), QSizeF(900, 640), QSizeF(1, 1));
    const QRectF visible(0, 0, 1000, 800);
    // At least 160 points of width stay on screen: x = -900 moves to 160 - 400 = -240, and x = 990
    // moves to 1000 - 160 = 840. A top above the screen comes down to 0. A frame below keeps 44
    // points showing: 800 - 44 = 756. A frame narrower than 160 moves wholly inside.
    const FrameCase cases[] = {
        {"far left: 160 points stay inside", QRectF(-900, 400, 400, 300), QRectF(-240, 400, 400, 300)},
        {"above the screen: the top comes down", QRectF(100, -200, 400, 300), QRectF(100, 0, 400, 300)},
        {"far right", QRectF(990, 100, 400, 300), QRectF(840, 100, 400, 300)},
        {"below the screen: a title bar's height stays", QRectF(100, 900, 400, 300), QRectF(100, 756, 400, 300)},
        {"already inside", QRectF(100, 100, 400, 300), QRectF(100, 100, 400, 300)},
        {"narrower than the visible width lies wholly inside", QRectF(-200, 100, 100, 30), QRectF(0, 100, 100, 30)},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics.recoveredFramePreservingSize(c.frame, visible), c.expected);
    }
}

TEST(WindowLayoutMetrics, CentredFramesNeverGrowAndFitTheUsableFrame)
{
    const QZWindowLayoutMetrics metrics(QSizeF(1, 1), QSizeF(900, 640), QSizeF(1, 1), 10);
    const QRectF visible(0, 20, 1000, 800);
    // The margin of 10 leaves x 10...990 and y 30...810. The small frame centres at (1000 - 400) /
    // 2 = 300 and 20 + (800 - 300) / 2 = 270. A frame wider than 980 is cut to 980 at x = 10.
    const FrameCase cases[] = {
        {"small frame centred", QRectF(0, 0, 400, 300), QRectF(300, 270, 400, 300)},
        {"too wide takes the usable width", QRectF(0, 0, 2000, 300), QRectF(10, 270, 980, 300)},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics.centeredFrame(c.frame, visible), c.expected);
    }
}

TEST(WindowLayoutMetrics, PreferredScreenIsUnderThePointerElseTheMainElseTheFirst)
{
    const QList<int> screens{0, 1};
    // Screen n spans x from n × 1000 to (n + 1) × 1000.
    const std::function<QRectF(const int &)> frame = [](const int &screen) {
        return QRectF(screen * 1000, 0, 1000, 800);
    };
    // A point on a left edge counts as inside, so (1000, 0) picks screen 1. (2000, 10) lies past
    // both right edges and falls to the main screen, a point off every screen with no main screen
    // falls to the first, and an empty list gives no screen.
    EXPECT_EQ(QZWindowLayoutMetrics::preferredScreen(QPointF(1000, 0), screens, frame, std::optional<int>(0)), 1)
        << "a left edge is inside";
    EXPECT_EQ(QZWindowLayoutMetrics::preferredScreen(QPointF(2000, 10), screens, frame, std::optional<int>(0)), 0)
        << "a right edge is outside: the main screen";
    EXPECT_EQ(QZWindowLayoutMetrics::preferredScreen(QPointF(-5, 10), screens, frame, std::optional<int>()), 0);
    EXPECT_EQ(QZWindowLayoutMetrics::preferredScreen(QPointF(-5, 10), QList<int>(), frame, std::optional<int>()),
              std::nullopt);
}

} // namespace
