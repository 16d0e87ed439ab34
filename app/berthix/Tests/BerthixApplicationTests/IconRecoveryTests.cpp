/*
 * Tests the coordinator's icon recovery on a real Dock and workspace: dropping alias mappings that
 * no longer hold, and applying icons left pending. The fixture starts the coordinator over a
 * written Dock and waits for its first catalog status. Each test then places an icon on Calculator
 * through the icon coordinator, which maps an alias in the runtime without touching the Dock, or
 * seeds the runtime's pending map. It calls the coordinator and reads back the mappings, sync
 * state, status, pinned Dock and the recorded berthix.icon and berthix.dock events.
 */
#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Coordinator/BerthixDockSyncPolicies.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <HostPlatform/Workspace/CustomIcons.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include "AppCoordinatorFixture.h"
#include "StatusKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace BerthixApplicationTesting;
using BerthixTesting::runTask;

namespace {

// A started application over the user's Dock of Mail, Notes and the system's Calculator, whose icons can only go
// through alias applications.
class IconRecoveryTest : public AppCoordinatorTest
{
protected:
    // The applications are installed and the Dock is written before the coordinator is made and
    // started. The wait below fails the set-up when runUntil answers false, that is, when the
    // status with the argument "3" never appears.
    void SetUp() override
    {
        installMailAndNotes();
        writeDock({mail, notes, calculator});
        makeCoordinator();
        runTask(coordinator->start());
        // The catalog's first snapshot retries pending icons and shows its own status: both are over before a test
        // begins.
        ASSERT_TRUE(BerthixTesting::runUntil([this] {
            return runtime->runtimeState().status == key("coordinator.app_catalog_updated", {QStringLiteral("3")});
        }));
        settle();
    }

    // Layouts are compared by their identity strings alone, so a test need not rebuild every field
    // of an item.
    static QStringList identities(const QList<BerthixDockLayoutItem> &items)
    {
        return BerthixDockVerification::identities(items);
    }

    // Calculator as the Dock shows it through an alias application.
    BerthixDockLayoutItem calculatorAlias(const QString &aliasPath) const
    {
        // Used as the expected Dock entry once a sync has brought the alias in: the bundle ID
        // stays Calculator's, while the path is the alias application's.
        return BerthixDockLayoutItem::fromApp(BerthixDockApp(calculatorID, aliasPath, QStringLiteral("Calculator"),
                                                             std::nullopt, std::nullopt, 0, std::nullopt));
    }

    BerthixStatus status() const { return runtime->runtimeState().status; }

    // The icon goes onto Calculator through an alias application, as the icon coordinator applies it; the Dock is
    // left as it was. Answers the mapped alias application.
    QString giveCalculatorAnAlias(const QString &icon)
    {
        // The result must be the alias route. EXPECT_EQ records a mismatch without leaving the
        // helper, so callers assert that the returned mapping is not empty before relying on it.
        const BerthixIconApplyResult applied =
            runTask(coordinator->iconCoordinator()->applyCustomIcon(icon, *calculator.asDockApp(), true, {}));
        EXPECT_EQ(applied, BerthixIconApplyResult::alias());
        return runtime->globalAliasMappings().value(calculatorID);
    }

    const QString calculatorID = QStringLiteral("com.apple.calculator");
    const BerthixDockLayoutItem calculator = systemApplication(QStringLiteral("Calculator"), calculatorID);
};

TEST_F(IconRecoveryTest, AnAliasThatNoLongerCarriesTheConfiguredIconIsDroppedAndTheDockShowsTheApplicationAgain)
{
    // One row for each way the mapping can go bad, with whether the repair must drop it.
    struct Case
    {
        const char *name;
        // Changes what the user's alias application or configuration holds, given the alias and its icon file.
        std::function<void(const QString &alias, const QString &icon)> damage;
        bool dropped;
    };
    // The first row is the control: nothing is damaged, so the repair must answer false and keep
    // the mapping.
    const Case cases[] = {
        {"the alias application is as it was", [](const QString &, const QString &) {}, false},
        {"the alias application was removed",
         [](const QString &alias, const QString &) { ASSERT_TRUE(QDir(alias).removeRecursively()); }, true},
        {"the alias bundle lost its information file",
         [](const QString &alias, const QString &) {
             ASSERT_TRUE(QFile::remove(alias + QStringLiteral("/Contents/Info.plist")));
         },
         true},
        {"the configured icon file shows another picture now",
         [this](const QString &, const QString &icon) {
             // The file is removed first so that iconFile writes a red picture under the same
             // name. The check that it answers the configured path leaves the picture as the only
             // difference.
             ASSERT_TRUE(QFile::remove(icon));
             ASSERT_EQ(iconFile(QFileInfo(icon).fileName(), Qt::red), icon);
         },
         true},
        {"the application no longer has a configured icon",
         [this](const QString &, const QString &) {
             // The entry leaves both the custom and the manual map, and the whole configuration is
             // restored, so the runtime holds neither.
             BerthixGlobalIconConfig config = runtime->globalIconConfig();
             config.customIcons.remove(calculatorID);
             config.manualCustomIcons.remove(calculatorID);
             runtime->restoreGlobalIconConfig(config);
         },
         true},
    };
    // Each row gets its own file, calculator-1.png to calculator-5.png, so no row meets a file
    // that an earlier row removed or repainted.
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString icon = iconFile(QStringLiteral("calculator-%1.png").arg(++index), Qt::green);
        const QString alias = giveCalculatorAnAlias(icon);
        ASSERT_FALSE(alias.isEmpty());
        // An ASSERT inside the damage lambda ends only the lambda, not the loop, so a row whose
        // damage failed still runs its checks below.
        c.damage(alias, icon);
        // A state no sync leaves behind, so that any sync of the repair shows.
        runtime->applyRuntime(BerthixAppStateIntent::dockSyncChanged(BerthixDockSyncState::needsConfiguration()));
        // Cleared after the damage and the forced state, so the event check below sees only what
        // the repair emits.
        events->clear();

        const bool repaired = runTask(coordinator->repairInvalidAliasMappingsIfNeeded());

        EXPECT_EQ(repaired, c.dropped);
        EXPECT_EQ(runtime->globalAliasMappings().contains(calculatorID), !c.dropped);
        // For example, the removed-alias row ends in applied(false), while the control row still
        // holds the needsConfiguration state forced above.
        EXPECT_EQ(runtime->runtimeState().dockSyncState,
                  c.dropped ? BerthixDockSyncState::applied(false) : BerthixDockSyncState::needsConfiguration())
            << "the Dock is synchronised again only for a dropped mapping";
        // This holds in every row, the control included: the alias was mapped without a sync, and
        // the repair's own sync, when it runs, writes Calculator itself.
        EXPECT_EQ(identities(pinnedDock()), identities({mail, notes, calculator}))
            << "the synchronised Dock shows the application itself, not the alias application";
        // A repair that succeeds, or finds nothing to drop, emits no berthix.icon event; the next
        // test shows the failure event.
        EXPECT_TRUE(eventNames(QStringLiteral("berthix.icon")).isEmpty());
    }
}

TEST_F(IconRecoveryTest, ARepairWhoseSyncFailsKeepsTheMappingDroppedAndRecordsTheFailure)
{
    const QString alias = giveCalculatorAnAlias(iconFile(QStringLiteral("green.png"), Qt::green));
    ASSERT_FALSE(alias.isEmpty());
    ASSERT_TRUE(QDir(alias).removeRecursively());
    // The fault is the defaults.fail file in the host's control directory, which the last line
    // removes so it does not reach later tests.
    injectFault(QStringLiteral("defaults"), QStringLiteral("fail"));
    events->clear();
    const BerthixStatus before = status();

    // The repair answers false even though the mapping is dropped, as the next check shows.
    EXPECT_FALSE(runTask(coordinator->repairInvalidAliasMappingsIfNeeded()));

    EXPECT_FALSE(runtime->globalAliasMappings().contains(calculatorID));
    EXPECT_EQ(eventNames(QStringLiteral("berthix.icon")), QStringList{QStringLiteral("alias_repair.failed")});
    EXPECT_EQ(status(), before) << "the repair shows nothing of its own";
    ASSERT_TRUE(QFile::remove(host.controlDirectory() + QStringLiteral("/defaults.fail")));
}

TEST_F(IconRecoveryTest, PendingIconsAreAppliedOnceTheirApplicationsAreFoundUnderOneStatusAndOneSync)
{
    const QString green = iconFile(QStringLiteral("green.png"), Qt::green);
    // Two entries that cannot apply: a bundle ID that no installed application has, and Notes
    // pointing at gone.png, which is never written.
    runtime->setGlobalPendingIconApplication(QStringLiteral("com.example.uninstalled"), green);
    runtime->setGlobalPendingIconApplication(QStringLiteral("com.apple.Notes"),
                                             temp.filePath(QStringLiteral("gone.png")));
    // Status is reset so the check below proves that the empty retry set none.
    runtime->applyRuntime(BerthixAppStateIntent::statusChanged(BerthixStatus::none()));
    events->clear();

    EXPECT_EQ(runTask(coordinator->retryPendingIconApplications()), 0) << "nothing could be applied";
    EXPECT_EQ(status(), BerthixStatus::none());
    EXPECT_TRUE(eventNames(QStringLiteral("berthix.dock")).isEmpty()) << "no sync";

    // Notes's entry is overwritten with the green file; the uninstalled entry stays as it was.
    for (const QString &bundleID : {QStringLiteral("com.apple.mail"), QStringLiteral("com.apple.Notes"), calculatorID})
        runtime->setGlobalPendingIconApplication(bundleID, green);

    // Three: Mail, Notes and Calculator. The uninstalled entry still has no application.
    EXPECT_EQ(runTask(coordinator->retryPendingIconApplications()), 3);

    EXPECT_EQ(status(), key("coordinator.recovered_pending_icons", {QStringLiteral("3")}));
    const BerthixDomain::TextMap<QString> pending = runtime->globalPendingIconApplications();
    EXPECT_EQ(BerthixDomain::TextSet(pending.keyBegin(), pending.keyEnd()),
              BerthixDomain::TextSet{QStringLiteral("com.example.uninstalled")});
    // Mail and Notes take the icon on their bundles, while Calculator, a system application, goes
    // through the alias checked next.
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(*mail.appPath()));
    EXPECT_TRUE(HostPlatform::CustomIcons::hasCustomIcon(*notes.appPath()));
    const QString alias = runtime->globalAliasMappings().value(calculatorID);
    ASSERT_FALSE(alias.isEmpty());
    EXPECT_EQ(identities(pinnedDock()), identities({mail, notes, calculatorAlias(alias)}))
        << "one sync brought the alias into the Dock";
}

} // namespace
