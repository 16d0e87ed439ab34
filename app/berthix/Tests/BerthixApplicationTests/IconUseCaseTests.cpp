/*
 * Tests the coordinator's icon use cases end to end on pinned Mail and Notes: setting, resetting
 * and styling one icon, finishing a style batch, filling missing icons and making the icon
 * settings logic. The fixture starts the coordinator, seeds the hue cache with one key for each
 * application and clears the events. Each test can then tell from the cache which hues a change
 * dropped. Checks read the bundle's custom icon from the workspace, the runtime's icon
 * configuration, apply state and status, the Dock restart count and the berthix.icon events.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconStyle.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionStore.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"
#include "StatusKey.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

using BerthixApplicationTesting::key;

namespace {

class IconUseCaseTest : public PinnedMailAndNotesTest
{
protected:
    void SetUp() override
    {
        PinnedMailAndNotesTest::SetUp();
        runTask(coordinator->start());
        // The grid's hue keys: one of Mail's, one of Notes'.
        BerthixDomain::TextMap<double> hues;
        // Two keys, so a change to Mail can be seen to drop Mail's hue while Notes's stays.
        hues.insert(mailHueKey, 0.5);
        hues.insert(notesHueKey, 0.25);
        runtime->applyRuntime(BerthixAppStateIntent::hueCacheUpdated(hues));
        events->clear();
    }

    BerthixStatus status() const { return runtime->runtimeState().status; }
    QStringList iconEvents() const { return eventNames(QStringLiteral("berthix.icon")); }
    bool hasHue(const QString &hueKey) const { return runtime->runtimeState().iconHueCache.contains(hueKey); }

    const QString mailHueKey = QStringLiteral("com.apple.mail|/Mail.app|");
    const QString notesHueKey = QStringLiteral("com.apple.Notes|/Notes.app|");
};

TEST_F(IconUseCaseTest, AChosenIconGoesOnTheBundleAndTheDockRestartsOnceForIt)
{
    const int restartsBefore = dockRestarts();
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);

    // The icon goes onto Mail's bundle by the direct route, as the apply state below shows.
    runTask(coordinator->setCustomIcon(QStringLiteral("com.apple.mail"), green));

    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_EQ(runtime->globalIconConfig().manualCustomIcons.value(QStringLiteral("com.apple.mail")), green);
    EXPECT_EQ(runtime->runtimeState().iconApplyState,
              BerthixIconApplyState::applied(QStringLiteral("com.apple.mail"), BerthixIconApplyRoute::direct));
    EXPECT_EQ(dockRestarts(), restartsBefore + 1) << "the layout stayed, so only a restart shows the new icon";
    EXPECT_EQ(status(), key("coordinator.custom_icon_updated"));
    // Only the changed application's hue is dropped.
    EXPECT_FALSE(hasHue(mailHueKey));
    EXPECT_TRUE(hasHue(notesHueKey));
    EXPECT_EQ(iconEvents(), (QStringList{QStringLiteral("change.started"), QStringLiteral("change.completed")}));
    // The last event, change.completed, names the route taken.
    EXPECT_EQ(events->events().last().fields.value(QStringLiteral("result")).toText(), QStringLiteral("direct"));
}

TEST_F(IconUseCaseTest, AnUnknownApplicationChangesNothingAndOpensNoSession)
{
    // The session store in the runtime's config directory is read before and after, to prove the
    // failed change opened no session.
    BerthixDockManagementSessionStore sessions(runtime->configDirectory() + QLatin1Char('/')
                                               + BerthixDockManagementSessionStore::fileName());
    const std::optional<BerthixDockManagementSession> before = runTask(sessions.loadDockManagementSession());
    const int restartsBefore = dockRestarts();

    runTask(coordinator->setCustomIcon(QStringLiteral("com.example.nowhere"),
                                       iconFile(QStringLiteral("red.png"), Qt::red)));

    // An unknown bundle ID fails at lookup: apply state and status both carry app_not_found,
    // nothing restarts and no custom icon is recorded.
    EXPECT_EQ(runtime->runtimeState().iconApplyState,
              BerthixIconApplyState::failed(QStringLiteral("com.example.nowhere"), key("coordinator.app_not_found")));
    EXPECT_EQ(status(), key("coordinator.app_not_found"));
    EXPECT_EQ(iconEvents(), (QStringList{QStringLiteral("change.started"), QStringLiteral("change.failed")}));
    EXPECT_EQ(runTask(sessions.loadDockManagementSession()), before);
    EXPECT_EQ(dockRestarts(), restartsBefore);
    EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
}

TEST_F(IconUseCaseTest, AResetTakesTheIconOffAndKeepsAnActiveStyleAway)
{
    struct Case
    {
        const char *name;
        std::optional<QString> activeStyle;
        bool excluded;
    };
    // Without a style the reset only removes the icon; with one, Mail is also excluded from the
    // style so it is not styled again.
    const Case cases[] = {{"no style", std::nullopt, false}, {"a style", QStringLiteral("obsidian"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runtime->setGlobalStyle(c.activeStyle);
        runTask(coordinator->setCustomIcon(QStringLiteral("com.apple.mail"),
                                           iconFile(QStringLiteral("green.png"), Qt::green)));
        ASSERT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
        events->clear();

        runTask(coordinator->resetCustomIcon(QStringLiteral("com.apple.mail")));

        EXPECT_FALSE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
        const BerthixGlobalIconConfig icons = runtime->globalIconConfig();
        EXPECT_FALSE(icons.customIcons.contains(QStringLiteral("com.apple.mail")));
        EXPECT_EQ(icons.styleExcludedBundleIDs.contains(QStringLiteral("com.apple.mail")), c.excluded);
        EXPECT_EQ(runtime->runtimeState().iconApplyState, BerthixIconApplyState::idle());
        EXPECT_EQ(status(), key("coordinator.custom_icon_reset"));
        EXPECT_EQ(iconEvents(), (QStringList{QStringLiteral("reset.started"), QStringLiteral("reset.completed")}));
        // Clearing the exclusion readies the next row, which expects none left over.
        runtime->setGlobalStyleExcluded(QStringLiteral("com.apple.mail"), false);
    }
}

TEST_F(IconUseCaseTest, FollowingTheStyleReplacesAChosenIconWithTheStyledOne)
{
    const BerthixGlobalIconConfig unstyled = runtime->globalIconConfig();
    // With no global style the call leaves the configuration as it was.
    runTask(coordinator->followGlobalIconStyle(QStringLiteral("com.apple.mail")));
    EXPECT_EQ(runtime->globalIconConfig(), unstyled) << "without a style nothing happens";

    runTask(
        coordinator->setCustomIcon(QStringLiteral("com.apple.mail"), iconFile(QStringLiteral("green.png"), Qt::green)));
    // The style is set after the manual icon, so following it has something to replace.
    runtime->setGlobalStyle(toRaw(BerthixIconStyleID::obsidian));

    runTask(coordinator->followGlobalIconStyle(QStringLiteral("com.apple.mail")));

    const BerthixGlobalIconConfig icons = runtime->globalIconConfig();
    EXPECT_FALSE(icons.manualCustomIcons.contains(QStringLiteral("com.apple.mail")));
    EXPECT_FALSE(icons.styleExcludedBundleIDs.contains(QStringLiteral("com.apple.mail")));
    const QString styled = icons.customIcons.value(QStringLiteral("com.apple.mail"));
    // The styled icon is written under style_cache in the config directory and exists on disk.
    // Mail also leaves the manual map and the exclusions.
    EXPECT_TRUE(styled.startsWith(QDir(runtime->configDirectory()).filePath(QStringLiteral("style_cache"))))
        << styled.toStdString();
    EXPECT_TRUE(QFileInfo::exists(styled));
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(mail.asDockApp()->path()));
    EXPECT_EQ(status(), key("coordinator.custom_icon_updated"));
}

TEST_F(IconUseCaseTest, AFinishedBatchSyncsOnlyWhenItChangedSomethingOrAsksForARestart)
{
    struct Case
    {
        const char *name;
        qint64 changedCount;
        bool shouldRestartDock;
        bool keepDialogOpen;
        int restarts;
        QZDiagnosticLevel level;
    };
    // The rows run in order and the last must stay last: it drops Mail's hue, which the first two
    // still expect cached.
    const Case cases[] = {
        {"nothing changed", 0, false, false, 0, QZDiagnosticLevel::progress},
        {"nothing changed, restart asked", 0, true, true, 1, QZDiagnosticLevel::degraded},
        {"Mail changed", 1, true, false, 1, QZDiagnosticLevel::progress},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events->clear();
        const int restartsBefore = dockRestarts();
        const BerthixStatus batchStatus = key(c.name);
        BerthixDomain::TextSet changed;
        if (c.changedCount > 0)
            changed.insert(QStringLiteral("com.apple.mail"));
        // The positional fields, as far as the Case shows, are the changed count, the restart
        // request, the changed bundle IDs, the status and keepDialogOpen. The rest stay zero,
        // empty or false.
        const BerthixStyleBatchResult result{
            c.changedCount, 0, 0, c.shouldRestartDock, {}, changed, batchStatus, c.keepDialogOpen, false, false};

        runTask(coordinator->finalizeStyleBatch(result));

        // The Dock restarts when the batch changed something or asked for it: zero, one and one
        // restarts for the three rows.
        EXPECT_EQ(dockRestarts(), restartsBefore + c.restarts);
        EXPECT_EQ(status(), batchStatus);
        // The hue is dropped only when the batch changed Mail.
        EXPECT_EQ(hasHue(mailHueKey), c.changedCount == 0);
        ASSERT_EQ(iconEvents(), QStringList{QStringLiteral("batch.completed")});
        // A restart asked with nothing changed and the dialog kept open logs at degraded; the
        // other rows log at progress.
        EXPECT_EQ(events->events().last().level, c.level);
        EXPECT_EQ(events->events().last().fields.value(QStringLiteral("changed_count")),
                  QZDiagnosticFieldValue::integer(c.changedCount));
    }
}

TEST_F(IconUseCaseTest, TheFillOfMissingIconsStylesTheProfileQuietly)
{
    runtime->setGlobalStyle(toRaw(BerthixIconStyleID::obsidian));
    const int restartsBefore = dockRestarts();

    // The fill answers true, styles both applications and drops both hues, yet it neither restarts
    // the Dock nor sets the fill status.
    EXPECT_TRUE(runTask(coordinator->applyActiveStyleToMissingIcons()));

    const BerthixDomain::TextMap<QString> icons = runtime->globalCustomIcons();
    EXPECT_TRUE(icons.contains(QStringLiteral("com.apple.mail")));
    EXPECT_TRUE(icons.contains(QStringLiteral("com.apple.Notes")));
    EXPECT_FALSE(hasHue(mailHueKey));
    EXPECT_FALSE(hasHue(notesHueKey));
    EXPECT_NE(status(),
              BerthixStatus::localized(QStringLiteral("style_batch.filled_missing_icons"), {QStringLiteral("2")}))
        << "the caller's own sync tells the user";
    EXPECT_EQ(dockRestarts(), restartsBefore);
}

TEST_F(IconUseCaseTest, TheIconSettingsLogicIsMadeOnceAndOutlivesNothing)
{
    const std::shared_ptr<BerthixIconSettingsCoordinator> page = coordinator->makeIconSettingsCoordinator();
    // A second call answers the same instance.
    EXPECT_EQ(coordinator->makeIconSettingsCoordinator(), page);
    runTask(page->refresh());
    EXPECT_FALSE(page->state().items.isEmpty()) << "Mail and Notes at least";

    // After the coordinator is stopped and reset, the page still refreshes, but its collaborators
    // answer no applications.
    runTask(coordinator->stop());
    coordinator.reset();
    runTask(page->refresh());
    EXPECT_TRUE(page->state().items.isEmpty()) << "the collaborators answer nothing once the application is gone";
}

} // namespace
