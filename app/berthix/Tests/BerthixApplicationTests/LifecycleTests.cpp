/*
 * Drives BerthixLifecycle over FakeSurfaces, which record every call they receive as a string, so
 * each test can compare the exact sequence the lifecycle sends to its windows. The fixture builds
 * one lifecycle whose settings action only sets a flag, and whose surfaces hold the fake as the
 * main window. Before start, or after a failed start, there is no coordinator: the calls answer
 * with defaults, and only stop touches the windows. After start, menu actions, identity and
 * localization changes are forwarded as window and stack calls, in a fixed order.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>

#include <PlatformAsync/CancellationError.h>
#include <QWidget>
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
    // Fills only mainWindow; every other surface keeps its default value.
    static BerthixAppSurfaces mainWindowOnly(std::shared_ptr<FakeSurfaces> window)
    {
        BerthixAppSurfaces result;
        result.mainWindow = std::move(window);
        return result;
    }

    static ModUserIdentityPresentation identity(const QString &title)
    {
        return ModUserIdentityPresentation(title, QString(), QZStatusTone::neutral, std::nullopt);
    }

    std::shared_ptr<FakeSurfaces> surfaces = std::make_shared<FakeSurfaces>();
    // The settings action touches no surface; it only sets settingsOpened, so tests can see
    // whether the lifecycle used it.
    BerthixLifecycle lifecycle{BerthixSupportActions{.openSettings = [this] { settingsOpened = true; }}, surfaces,
                               QZAnalyticsReporter::disabled(), mainWindowOnly(surfaces)};
    bool settingsOpened = false;
};

TEST_F(LifecycleTest, WithoutACoordinatorAnswersHarmlesslyAndStillHidesTheWindows)
{
    // With no coordinator, prepareForTermination still answers true, which lets termination go on.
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
    lifecycle.updateIdentity(identity(QStringLiteral("Ada")));
    runTask(lifecycle.refreshDockSettings());
    lifecycle.refreshLocalization();
    // On failure, the recorded calls are printed one per line.
    EXPECT_TRUE(surfaces->calls.isEmpty()) << surfaces->calls.join(u'\n').toStdString();
    EXPECT_FALSE(settingsOpened);

    // Stop is the one call that reaches the surfaces without a coordinator: it hides every window
    // on the stack.
    runTask(lifecycle.stop());
    EXPECT_EQ(surfaces->calls, QStringList{QStringLiteral("stack.hideAll")});
}

TEST_F(LifecycleTest, AFailedStoreOpenKeepsNoCoordinatorAndPassesTheErrorOn)
{
    std::stop_source cancelled;
    // The stop is requested before start runs, so the start is cancelled at once and its
    // CancellationError comes back from runTask.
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
    lifecycle.updateIdentity(identity(QStringLiteral("Ada")));

    runTask(lifecycle.start());
    // Finds the first whole-window redraw among the recorded calls.
    const auto firstPicture = std::find_if(surfaces->calls.cbegin(), surfaces->calls.cend(), [](const QString &call) {
        return call.startsWith(QStringLiteral("window.update"));
    });
    // The first redraw may not be the first call, so std::prev below has a call before it to read.
    ASSERT_NE(firstPicture, surfaces->calls.cbegin());
    ASSERT_NE(firstPicture, surfaces->calls.cend());
    EXPECT_EQ(*std::prev(firstPicture), QStringLiteral("window.identity Ada"))
        << "the identity known before the start is in the window's first picture";
    EXPECT_LT(firstPicture - surfaces->calls.cbegin(), surfaces->calls.indexOf(QStringLiteral("stack.reopenRoot")))
        << "the window is drawn from the known state before it shows";

    ASSERT_NE(lifecycle.coordinator(), nullptr);
    EXPECT_EQ(lifecycle.coordinator()->adapters().configStore->configDirectory(), host.stateDirectory());
    EXPECT_EQ(lifecycle.commandAvailability(), surfaces->availability);
    surfaces->calls.clear();
    lifecycle.reopen();
    lifecycle.prepareForRequiredUpdate();
    lifecycle.focusSearchFromMenu();
    lifecycle.openIconSettingsFromMenu();
    lifecycle.openSettings();
    // reopen gives prepare then reopenRoot; prepareForRequiredUpdate gives the same pair with
    // reopenRoot forced; focusSearch becomes one command call. openSettings goes to the support
    // action, not to the surfaces.
    EXPECT_EQ(surfaces->calls, (QStringList{QStringLiteral("window.prepare"), QStringLiteral("stack.reopenRoot"),
                                            QStringLiteral("window.prepare"), QStringLiteral("stack.reopenRoot forced"),
                                            QStringLiteral("command.focusSearch")}))
        << "the icon style page is not offered in this build";
    EXPECT_TRUE(settingsOpened);
    surfaces->calls.clear();
    lifecycle.updateIdentity(identity(QStringLiteral("Grace")));
    EXPECT_EQ(surfaces->calls, QStringList{QStringLiteral("window.identity Grace")});

    // A language change re-texts the window and draws the state again, so that its statuses are re-texted too.
    surfaces->calls.clear();
    lifecycle.refreshLocalization();
    EXPECT_EQ(surfaces->calls, QStringList{QStringLiteral("refreshLocalization")});
    ASSERT_TRUE(
        BerthixTesting::runUntil([&] { return surfaces->calls.last().startsWith(QStringLiteral("window.update")); }));
    EXPECT_EQ(surfaces->calls.size(), 3);
    EXPECT_EQ(surfaces->calls.at(1), QStringLiteral("window.identity Grace")) << "every picture carries the identity";

    runTask(lifecycle.stop());
    EXPECT_EQ(surfaces->calls.last(), QStringLiteral("stack.hideAll"));
}

TEST_F(LifecycleTest, NamesItsMainWindowWhileTheStartStillRuns)
{
    installMailAndNotes();
    writeDock({mail});
    QWidget main;
    surfaces->widget = &main;
    QList<QWidget *> named;
    // Records the main window the lifecycle reports at each redraw during start, so the test can
    // check it is known before start returns.
    surfaces->onUpdate = [&] { named.append(lifecycle.mainWindow()); };

    runTask(lifecycle.start());
    surfaces->onUpdate = nullptr;
    EXPECT_EQ(lifecycle.mainWindow(), &main);
    runTask(lifecycle.stop());
    // Cleared before main leaves scope, so the fake does not keep pointing at a destroyed widget.
    surfaces->widget = nullptr;
    ASSERT_FALSE(named.isEmpty());
    EXPECT_EQ(named.first(), &main) << "the window shown during the start gets the menu as it is shown";
}

} // namespace
