#include "HostTestSupport.h"

#include <BaseCrash/QZCrashService.h>
#include <BerthixApp/Host/BerthixAppDelegate.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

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

} // namespace
