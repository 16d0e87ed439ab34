#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>

#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/HostilePictures.h>
#include <TestSupport/RunTask.h>

#include <QFile>

#include <atomic>
#include <chrono>
#include <future>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

class QuitIconRenderTest : public PinnedMailAndNotesTest
{
protected:
    void SetUp() override
    {
        PinnedMailAndNotesTest::SetUp();
        runTask(coordinator->start());
    }
};

TEST_F(QuitIconRenderTest, ARenderUnderWayWhenTheQuitBeginsDecodesNoFurtherPicture)
{
    // Mail's own icon holds 64 pictures that each fail: its render decodes every one of them unless it stops.
    const BerthixDockApp mailApp = *mail.asDockApp();
    QFile icon(HostPlatform::CustomIcons::shownIconFile(mailApp.path()));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly | QIODevice::Truncate));
    icon.write(BerthixTesting::appleIconImageOver(BerthixTesting::truncatedPng(16), 64));
    icon.close();

    // The render's first picture waits on its lane until the quit has begun, so that the quit finds it under way.
    std::promise<void> quitBegun;
    const std::shared_future<void> begun = quitBegun.get_future().share();
    std::atomic<int> decodes = 0;
    const BerthixSystem::IconImages::DecodeObservation observation([&decodes, begun] {
        if (decodes++ == 0)
            begun.wait_for(std::chrono::minutes(1)); // a fail-safe against a hang, not a time to keep
    });
    const std::shared_ptr<BerthixAsyncIconLoader> loader = coordinator->adapters().iconLoader;
    const auto picture = PlatformAsync::spawn([loader, mailApp](std::stop_token) { return loader->data(mailApp); });
    EXPECT_TRUE(BerthixTesting::runUntil([&decodes] { return decodes.load() == 1; }));

    QCoro::Task<bool> quitting = coordinator->prepareForTermination();
    EXPECT_TRUE(BerthixTesting::runUntil([this] { return dialogs->restoration.contains(QStringLiteral("icons")); }));
    quitBegun.set_value();
    EXPECT_TRUE(runTask(std::move(quitting)));

    EXPECT_FALSE(runTask(picture.value()).has_value()) << "the cancelled load still delivered a picture";
    EXPECT_EQ(decodes.load(), 1) << "the render went on decoding the icon's pictures after the quit began";
}

} // namespace
