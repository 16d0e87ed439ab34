#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>

#include <PlatformAsync/CancellationError.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"
#include "FakeSurfaces.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

class LifecycleTest : public AppCoordinatorTest
{
protected:
    static BerthixAppSurfaces mainWindowOnly(std::shared_ptr<FakeSurfaces> window)
    {
        BerthixAppSurfaces result;
        result.mainWindow = std::move(window);
        return result;
    }

    std::shared_ptr<FakeSurfaces> surfaces = std::make_shared<FakeSurfaces>();
    BerthixLifecycle lifecycle{BerthixSupportActions{.openSettings = [this] { settingsOpened = true; }}, surfaces,
                               QZAnalyticsReporter::disabled(), mainWindowOnly(surfaces)};
    bool settingsOpened = false;
};

TEST_F(LifecycleTest, WithoutACoordinatorAnswersHarmlesslyAndStillHidesTheWindows)
{
    EXPECT_TRUE(runTask(lifecycle.prepareForTermination()));
    EXPECT_FALSE(lifecycle.isUpdateInstallationReady());
    EXPECT_EQ(lifecycle.commandAvailability(), BerthixCommandAvailability());
    EXPECT_EQ(lifecycle.mainWindow(), nullptr);
    lifecycle.reopen();
    lifecycle.prepareForRequiredUpdate();
    lifecycle.openSettings();
    lifecycle.createProfileFromMenu();
    lifecycle.deleteProfileFromMenu();
    lifecycle.renameProfileFromMenu();
    lifecycle.toggleEditingFromMenu();
    lifecycle.cancelEditingFromMenu();
    lifecycle.focusSearchFromMenu();
    lifecycle.openIconSettingsFromMenu();
    runTask(lifecycle.refreshDockSettings());
    lifecycle.refreshLocalization();
    EXPECT_TRUE(surfaces->calls.isEmpty()) << surfaces->calls.join(u'\n').toStdString();
    EXPECT_FALSE(settingsOpened);

    runTask(lifecycle.stop());
    EXPECT_EQ(surfaces->calls, QStringList{QStringLiteral("stack.hideAll")});
}

TEST_F(LifecycleTest, AFailedStoreOpenKeepsNoCoordinatorAndPassesTheErrorOn)
{
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_THROW(runTask(lifecycle.start(cancelled.get_token())), PlatformAsync::CancellationError);
    EXPECT_EQ(lifecycle.coordinator(), nullptr);
    EXPECT_TRUE(runTask(lifecycle.prepareForTermination()));
    EXPECT_FALSE(QFile::exists(host.stateDirectory())) << "nothing was created";
}

TEST_F(LifecycleTest, StartsOverTheHostRootAndThenForwards)
{
    installMailAndNotes();
    writeDock({mail});

    runTask(lifecycle.start());

    ASSERT_NE(lifecycle.coordinator(), nullptr);
    EXPECT_EQ(lifecycle.coordinator()->adapters().configStore->configDirectory(), host.stateDirectory());
    EXPECT_EQ(lifecycle.commandAvailability(), surfaces->availability);
    surfaces->calls.clear();
    lifecycle.reopen();
    lifecycle.prepareForRequiredUpdate();
    lifecycle.focusSearchFromMenu();
    lifecycle.openIconSettingsFromMenu();
    lifecycle.openSettings();
    EXPECT_EQ(surfaces->calls, (QStringList{QStringLiteral("window.prepare"), QStringLiteral("stack.reopenRoot"),
                                            QStringLiteral("window.prepare"), QStringLiteral("stack.reopenRoot forced"),
                                            QStringLiteral("command.focusSearch")}))
        << "the icon style page is not offered in this build";
    EXPECT_TRUE(settingsOpened);

    // A language change re-texts the window and draws the state again, so that its statuses are re-texted too.
    surfaces->calls.clear();
    lifecycle.refreshLocalization();
    EXPECT_EQ(surfaces->calls, QStringList{QStringLiteral("refreshLocalization")});
    EXPECT_TRUE(BerthixTesting::runUntil([&] {
        return surfaces->calls.size() == 2 && surfaces->calls.last().startsWith(QStringLiteral("window.update"));
    }));

    runTask(lifecycle.stop());
    EXPECT_EQ(surfaces->calls.last(), QStringLiteral("stack.hideAll"));
}

} // namespace
