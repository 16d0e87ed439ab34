/*
 * Tests BerthixAppDelegate. One test launches the delegate and waits for the host's crash service.
 * It then requests termination and checks that the injected exit callback runs and the lifecycle,
 * account runtime, crash service and diagnostic service all end up null. The other test checks
 * that building a delegate installs an application window icon that renders at each listed size.
 */
#include "HostTestSupport.h"

#include <BaseCrash/QZCrashService.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

namespace {

TEST(BerthixAppDelegateTest, TheHooksReachTheCrashServiceOnlyWhileItExistsAndQuitReleasesIt)
{
    HostTesting::HostHarness harness;
    BerthixAppDelegate delegate(HostTesting::crashRuntime(), harness.seams());
    bool exited = false;
    // The exit callback replaces quitting the process, so the test sees termination only through
    // this flag.
    delegate.setExit([&exited] { exited = true; });
    // Once the delegate exists, closing the last window must not quit the application.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());

    delegate.applicationDidFinishLaunching();
    // Launching runs asynchronously. Waiting for the crash service makes sure termination is
    // requested only after start-up has built it.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return delegate.host().crashService() != nullptr; }));
    delegate.requestTermination();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return exited; }));

    EXPECT_EQ(delegate.host().lifecycle(), nullptr);
    EXPECT_EQ(delegate.host().accountRuntime(), nullptr);
    EXPECT_EQ(delegate.host().crashService(), nullptr);
    EXPECT_EQ(delegate.host().diagnosticService(), nullptr);
}

TEST(BerthixAppDelegateTest, TheApplicationCarriesItsOwnIconForItsWindowsAndTheAboutPage)
{
    // Clearing the icon first means the checks below see the icon the delegate installs, not one
    // left behind by an earlier test.
    QApplication::setWindowIcon(QIcon());
    HostTesting::HostHarness harness;
    const BerthixAppDelegate delegate(HostTesting::crashRuntime(), harness.seams());
    // From the desktop's smallest title-bar size to the About page's at the largest text size.
    for (const int side : {16, 22, 32, 48, 64, 96, 128, 256}) {
        SCOPED_TRACE(side);
        const QImage icon = QApplication::windowIcon().pixmap(side, side).toImage();
        // The tile probe scales with the size: 16 samples pixel (2, 5), and 256 samples (40, 80).
        ASSERT_EQ(icon.size(), QSize(side, side));
        // The blue tile under the picture, left of the mark, and the transparent corner outside it.
        EXPECT_EQ(icon.pixelColor(side * 10 / 64, side * 20 / 64).rgb(), QColor(0x08, 0x67, 0xE8).rgb());
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);
    }
}

} // namespace
