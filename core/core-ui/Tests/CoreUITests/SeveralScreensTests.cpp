// Run by the "CoreUITests.SeveralScreens" entry on an offscreen platform with two screens side by side
// (Tests/Screens/two-screens.json): "left" at (0, 0, 1440, 900) and "right" at (1440, 0, 1280, 800). Elsewhere
// they are skipped.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <CoreUI/WindowStack/WindowLayoutMetrics.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <CoreUI/WindowStack/WindowSystem.h>

#include "KitWidgetFixture.h"
#include "WindowFixtures.h"

#include <gtest/gtest.h>

using namespace CoreUITesting;

namespace {

class SeveralScreensTest : public KitWidgetTest
{
protected:
    void SetUp() override
    {
        // Every test asks for the "right" screen by name, so on other platforms the skip ends each
        // test before its body runs.
        if (QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two-screen offscreen platform";
    }

    static QScreen *screen(const char *name)
    {
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->name() == QLatin1String(name))
                return screen;
        // A name that matches no screen gives nullptr, which fails the equality checks that use
        // it.
        return nullptr;
    }

    const QZWindowLayoutMetrics metrics{QSizeF(0.8, 0.75), QSizeF(900, 640), QSizeF(400, 300)};
    CorvaneCoreUI::WindowSystem &windows = CorvaneCoreUI::WindowSystem::qt();
};

TEST_F(SeveralScreensTest, ANewWindowOpensSizedAndCentredOnTheScreenUnderThePointer)
{
    const std::function<QRectF(QScreen *const &)> frame = [](QScreen *const &screen) {
        return QRectF(screen->geometry());
    };
    // The point (2000, 400) lies inside the right screen, 1440–2720 by 0–800, so that screen is
    // chosen rather than the primary screen passed last.
    const std::optional<QScreen *> chosen = QZWindowLayoutMetrics::preferredScreen(
        QPointF(2000, 400), QGuiApplication::screens(), frame, std::optional(QGuiApplication::primaryScreen()));
    ASSERT_EQ(chosen, screen("right"));

    QWidget window;
    metrics.applyInitialPresentation(&window, (*chosen)->availableGeometry(), windows);
    // 1024 × 600 is 0.8 × 1280 by 0.75 × 800, centred: x = 1440 + (1280 − 1024) / 2 = 1568 and y =
    // (800 − 600) / 2 = 100.
    EXPECT_EQ(window.geometry(), QRect(1568, 100, 1024, 600));
}

TEST_F(SeveralScreensTest, AWindowMovedOntoAnotherScreenKeepsTheSharedFrameVisibleThere)
{
    QWidget root, child;
    root.setGeometry(100, 100, 400, 300);
    QZWindowStackController stack(metrics);
    stack.installRoot(QZWindowStackNodeID("R"), &root);
    stack.registerNode(QZWindowStackNodeID("A"), QZWindowStackNodeID("R"), &child);
    // R is the root and A its child, so presenting A makes them share one frame.
    stack.present(QZWindowStackNodeID("A"));
    turns();

    // The right screen ends at 1440 + 1280 = 2720, so a 400-wide window at 2650 shows only 70
    // points on it.
    child.setGeometry(2650, 100, 400, 300);
    turns();
    ASSERT_EQ(child.windowHandle()->screen(), screen("right"));
    EXPECT_EQ(child.geometry(), QRect(2560, 100, 400, 300)) << "160 points stay inside the right screen";
    // The root follows the child to the same frame, and so does the stack's current frame.
    EXPECT_EQ(root.geometry(), QRect(2560, 100, 400, 300));
    EXPECT_EQ(stack.currentFrame(), QRect(2560, 100, 400, 300));
}

TEST_F(SeveralScreensTest, AWindowOffItsScreenIsBroughtBackAtItsOwnSize)
{
    QWidget window;
    window.setGeometry(1600, 100, 400, 300);
    window.show();
    turns();
    window.setGeometry(2650, 100, 400, 300);
    turns();
    // The window keeps its 400 × 300 size and moves left to x = 2560, so its first 160 points lie
    // on the right screen.
    metrics.recoverPresentation(&window, windows);
    EXPECT_EQ(window.geometry(), QRect(2560, 100, 400, 300));
}

} // namespace
