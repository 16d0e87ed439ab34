#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <TestSupport/RunTask.h>

#include <QDir>
#include <QFile>

#include "AppCoordinatorFixture.h"

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

class FirstRunTest : public AppCoordinatorTest
{
protected:
    void SetUp() override { installMailAndNotes(); }

    QString stateFile(const QString &name) const { return runtime->configDirectory() + QLatin1Char('/') + name; }

    const BerthixDockLayoutItem smallSpacer = BerthixDockLayoutItem::separator(QStringLiteral("small-spacer"));
};

TEST_F(FirstRunTest, TheDockBecomesTheFirstProfileWithoutARestart)
{
    writeDock({mail, smallSpacer, notes});
    const int restartsBefore = dockRestarts();
    makeCoordinator();

    runTask(coordinator->start());

    const BerthixConfig stored = storedConfig();
    ASSERT_EQ(stored.profiles.size(), 1);
    const QList<BerthixDockLayoutItem> imported = stored.profiles.value(stored.activeProfile).dockLayout;
    EXPECT_EQ(BerthixDockVerification::identities(imported),
              BerthixDockVerification::identities({mail, smallSpacer, notes}));
    EXPECT_EQ(imported.size(), 3);
    EXPECT_EQ(dockRestarts(), restartsBefore);
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::applied(false));
    EXPECT_EQ(runtime->runtimeState().status,
              BerthixStatus::localized(QStringLiteral("coordinator.dock_already_matches")));
    EXPECT_TRUE(QFile::exists(stateFile(QStringLiteral("dock-management-session.plist"))));
    EXPECT_EQ(eventNames(QStringLiteral("berthix.dock")),
              (QStringList{QStringLiteral("activation.started"), QStringLiteral("sync.started"),
                           QStringLiteral("sync.completed"), QStringLiteral("activation.completed")}));
    EXPECT_TRUE(dialogs->errors.isEmpty());
}

TEST_F(FirstRunTest, ADockWithoutApplicationsLeavesTheProfileToConfigure)
{
    writeDock({smallSpacer});
    const int restartsBefore = dockRestarts();
    makeCoordinator();

    runTask(coordinator->start());

    EXPECT_TRUE(runtime->activeProfile().dockLayout.isEmpty());
    EXPECT_EQ(runtime->runtimeState().dockSyncState, BerthixDockSyncState::needsConfiguration());
    EXPECT_EQ(runtime->runtimeState().status, BerthixStatus::localized(QStringLiteral("coordinator.empty_profile")));
    EXPECT_EQ(dockRestarts(), restartsBefore);
    EXPECT_FALSE(QFile::exists(stateFile(QStringLiteral("dock-management-session.plist"))));
}

TEST_F(FirstRunTest, TheDevelopmentResetRunsOnlyForAnOlderStoredFormat)
{
    writeDock({mail, notes});
    struct Case
    {
        const char *name;
        qint64 storedVersion;
        bool cleaned;
    };
    const Case cases[] = {{"format 0", 0, true}, {"current format", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events->clear();
        runtime = makeRuntime();
        runtime->setDockPersistenceFormatVersion(c.storedVersion);
        runTask(runtime->persistNow());
        ASSERT_TRUE(QDir().mkpath(stateFile(QStringLiteral("styled_icons"))));
        QFile leftover(stateFile(QStringLiteral("hue_cache.db")));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        makeCoordinator();

        runTask(coordinator->start());

        EXPECT_NE(QFile::exists(stateFile(QStringLiteral("hue_cache.db"))), c.cleaned);
        EXPECT_NE(QFile::exists(stateFile(QStringLiteral("styled_icons"))), c.cleaned);
        EXPECT_EQ(storedConfig().dockPersistenceFormatVersion, 1);
        const QList<QZDiagnosticEvent> removed =
            events->events(QStringLiteral("berthix.maintenance"), QStringLiteral("development_artifacts.removed"));
        ASSERT_EQ(removed.size(), c.cleaned ? 1 : 0);
        if (c.cleaned) {
            EXPECT_EQ(removed.first().fields.value(QStringLiteral("count")), QZDiagnosticFieldValue::integer(2));
        }
        runTask(coordinator->stop());
        coordinator.reset();
    }
}

} // namespace
