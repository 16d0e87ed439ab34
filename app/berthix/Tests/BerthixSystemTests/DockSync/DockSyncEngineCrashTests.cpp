/*
 * Tests that the Dock sync engine puts the user's Dock back after a run stopped between writing
 * the Dock and finishing its session. The Dock's domain is a file behind a BerthixDockStore whose
 * command runner reads that file for an export and answers every other call with a process
 * identifier, and whose writer replaces it atomically and can end the process at once. One test
 * kills a death-test child in the middle of a sync and recovers in the parent; the other damages
 * the session record after a completed sync and relies on the baseline copy. Both compare the
 * restored domain by managed fingerprint and expect a second recovery to find nothing.
 */
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PropertyListCodec.h>
#include <TestSupport/RunTask.h>
#include <TestSupport/TemporaryDirectory.h>

#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionStore.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>

#include "../Dock/DockPlistBuilder.h"
#include "LayoutItems.h"

namespace {

using namespace BerthixSystem;
using namespace DockTesting;
using BerthixTesting::runTask;
using Phase = BerthixDockManagementPhase;

// An unopenable file throws the store's command failure, so a missing domain looks to the store
// like a failed export.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BerthixDockStoreError::commandFailed(QStringLiteral("no Dock domain"));
    return file.readAll();
}

// The Dock's domain lives in a file, so that what a process wrote before it was killed is still there for the
// next one. `crashAfterWrite` ends the process the moment the write has reached the file.
BerthixDockStore diskDock(const QString &domainPath, bool crashAfterWrite)
{
    BerthixDockStore::SystemAccess access;
    // Only the first argument is read: an export returns the file, any other call the kickstart
    // output.
    access.commandRunner = [domainPath](const QString &, const QStringList &arguments,
                                        const std::optional<QByteArray> &) {
        if (arguments.value(0) == u"export")
            return readFile(domainPath);
        return QByteArrayLiteral("4242\n"); // launchctl kickstart: the new Dock's process identifier
    };
    access.dockWriter = [domainPath, crashAfterWrite](const QByteArray &bytes) {
        HostPlatform::writeFileAtomically(domainPath, bytes);
        // _Exit skips destructors and exit handlers, so nothing after the write runs, as a kill
        // would leave it; code 9 is what the death test expects.
        if (crashAfterWrite)
            std::_Exit(9);
    };
    // An empty process lookup, a no-op sleeper and no relaunch wait keep the store from waiting on
    // a real Dock.
    access.dockProcessIDs = [](std::chrono::milliseconds) { return QSet<std::int32_t>(); };
    access.sleeper = [](double) {};
    access.waitsForDockRelaunch = false;
    return BerthixDockStore(QZDefaultAppSchedulers::live(), std::move(access));
}

// Each engine gets its own store and session store over the same two paths, so a later engine sees
// what an earlier one left on disk.
std::unique_ptr<BerthixDockSyncEngine> engineOver(const QString &domainPath, const QString &sessionPath,
                                                  bool crashAfterWrite)
{
    return std::make_unique<BerthixDockSyncEngine>(diskDock(domainPath, crashAfterWrite),
                                                   std::make_unique<BerthixDockManagementSessionStore>(sessionPath));
}

TEST(DockSyncEngineCrashTest, DockWrittenByAKilledProcessIsPutBackAtTheNextStart)
{
    // The killed run is a child process that runs this test again up to its end; it finds the parent's folder
    // through the environment, so that both work on one Dock and one session file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char *rootVariable = "BERTHIX_TEST_DOCK_CRASH_ROOT";
    std::optional<BerthixTesting::TemporaryDirectory> ownRoot;
    // Empty in the parent, which creates and exports a temporary folder; the re-run child finds
    // the variable set and works in the parent's folder without owning it.
    QString root = qEnvironmentVariable(rootVariable);
    if (root.isEmpty()) {
        ownRoot.emplace();
        root = ownRoot->path();
        qputenv(rootVariable, root.toUtf8());
    }
    const QString domainPath = root + QStringLiteral("/com.apple.dock.plist");
    const QString sessionPath = root + QStringLiteral("/state/") + BerthixDockManagementSessionStore::fileName();
    const QByteArray userDock =
        pinnedDomain({appTile(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                              QStringLiteral("Safari"), 13)},
                     {QStringLiteral("<key>tilesize</key><integer>48</integer>")});
    // Runs in both processes; the child rewrites the same bytes before its engine starts.
    HostPlatform::writeFileAtomically(domainPath, userDock);
    // Mail and a separator differ from the user's Safari-only Dock, so the sync has to write.
    const QList<BerthixDockLayoutItem> layout = {
        appItem(QStringLiteral("com.apple.mail"), QStringLiteral("/System/Applications/Mail.app"),
                QStringLiteral("Mail")),
        BerthixDockLayoutItem::separator(QStringLiteral("spacer"))};

    // The child exits inside its first Dock write, leaving the session as the engine had stored it
    // before writing; the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            const std::unique_ptr<BerthixDockSyncEngine> engine = engineOver(domainPath, sessionPath, true);
            runTask(engine->beginSession());
            runTask(engine->sync(layout));
        },
        ::testing::ExitedWithCode(9), "");

    // What the killed run left: its write on the Dock and its session in "applying".
    const QString written = DockManagedState::managedFingerprint(parse(readFile(domainPath)));
    ASSERT_NE(written, DockManagedState::managedFingerprint(parse(userDock)));
    std::optional<BerthixDockManagementSession> left =
        runTask(BerthixDockManagementSessionStore(sessionPath).loadDockManagementSession());
    ASSERT_TRUE(left);
    EXPECT_EQ(left->phase, Phase::applying);
    // The pending fingerprint names what reached the file, so recovery can tell its own write from
    // an outside change.
    EXPECT_EQ(left->pendingFingerprint, written);

    // A non-crashing engine plays the next start.
    const std::unique_ptr<BerthixDockSyncEngine> nextStart = engineOver(domainPath, sessionPath, false);
    const std::optional<BerthixDockManagedRestoreResult> result = runTask(nextStart->recoverInterruptedSession());

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->didChange);
    // Only the killed run touched the Dock, so no outside fields are expected to be kept.
    EXPECT_TRUE(result->preservedExternalFields.isEmpty());
    const DockPlist::Dictionary restored = parse(readFile(domainPath));
    EXPECT_EQ(DockManagedState::managedFingerprint(restored), DockManagedState::managedFingerprint(parse(userDock)));
    EXPECT_FALSE(restored.contains(QStringLiteral("static-only")));
    // A finished recovery removes the session record, which is why the second call below returns
    // nothing.
    EXPECT_FALSE(QFile::exists(sessionPath));
    EXPECT_EQ(runTask(nextStart->recoverInterruptedSession()), std::nullopt);
    // Only the parent reaches this line; the child exited inside EXPECT_EXIT.
    qunsetenv(rootVariable);
}

} // namespace

// The session file is damaged after a completed write; its baseline's second copy still brings the user's Dock back.
TEST(DockSyncEngineCrashTest, ADamagedSessionFileAfterAWriteStillPutsTheUsersDockBack)
{
    const BerthixTesting::TemporaryDirectory root;
    const QString domainPath = root.filePath(QStringLiteral("com.apple.dock.plist"));
    const QString sessionPath = root.filePath(QStringLiteral("state/") + BerthixDockManagementSessionStore::fileName());
    const QByteArray userDock =
        pinnedDomain({appTile(QStringLiteral("com.apple.Safari"), QStringLiteral("/Applications/Safari.app"),
                              QStringLiteral("Safari"), 13)},
                     {QStringLiteral("<key>tilesize</key><integer>48</integer>")});
    HostPlatform::writeFileAtomically(domainPath, userDock);
    {
        const std::unique_ptr<BerthixDockSyncEngine> engine = engineOver(domainPath, sessionPath, false);
        runTask(engine->beginSession());
        ASSERT_TRUE(
            runTask(engine->sync({appItem(QStringLiteral("com.apple.mail"),
                                          QStringLiteral("/System/Applications/Mail.app"), QStringLiteral("Mail"))})));
    }
    ASSERT_NE(DockManagedState::managedFingerprint(parse(readFile(domainPath))),
              DockManagedState::managedFingerprint(parse(userDock)));
    HostPlatform::PropertyListDictionary session =
        *HostPlatform::PropertyListCodec::decode(readFile(sessionPath)).asDictionary();
    // An unknown phase makes the record unreadable as a session, so only the baseline copy can
    // lead recovery back.
    session.set(QStringLiteral("phase"), HostPlatform::PropertyList::text(QStringLiteral("scrambled")));
    HostPlatform::writeFileAtomically(
        sessionPath, HostPlatform::PropertyListCodec::encode(session, HostPlatform::PropertyListFormat::Binary));

    const std::unique_ptr<BerthixDockSyncEngine> nextStart = engineOver(domainPath, sessionPath, false);
    const std::optional<BerthixDockManagedRestoreResult> result = runTask(nextStart->recoverInterruptedSession());

    ASSERT_TRUE(result);
    EXPECT_TRUE(result->didChange);
    const DockPlist::Dictionary restored = parse(readFile(domainPath));
    EXPECT_EQ(DockManagedState::managedFingerprint(restored), DockManagedState::managedFingerprint(parse(userDock)));
    EXPECT_FALSE(restored.contains(QStringLiteral("static-only")));
    // Recovery ran once; the record it left is not recovered again.
    EXPECT_EQ(runTask(nextStart->recoverInterruptedSession()), std::nullopt);
    // The next session starts from the user's Dock, not from the written one.
    const BerthixDockManagementSession next = runTask(nextStart->beginSession());
    EXPECT_EQ(DockManagedState::managedFingerprint(parse(next.launchBaseline)),
              DockManagedState::managedFingerprint(parse(userDock)));
}
