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
    delegate.setExit([&exited] { exited = true; });
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());

    delegate.applicationDidFinishLaunching();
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
    QApplication::setWindowIcon(QIcon());
    HostTesting::HostHarness harness;
    const BerthixAppDelegate delegate(HostTesting::crashRuntime(), harness.seams());
    const QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(icon.isNull());
    // The blue tile under the picture, left of the mark.
    EXPECT_EQ(icon.pixelColor(10, 20).rgb(), QColor(0x08, 0x67, 0xE8).rgb());
}

} // namespace
