/*
 * Runs the icon coordinator against the shared fixture's fakes and checks what each operation
 * leaves behind. The applicator fake shows a fingerprint string per bundle path and logs its
 * calls. The alias manager fake can place aliases, mark them stuck and remove them. The runtime's
 * global icon configuration and a session journal are also checked. The tests cover which results
 * ask for a Dock restart, what clearing and relinquishing remove, how style source icons are
 * captured once and kept, how cache keys follow file identity, and when clearing managed state
 * touches the bundle.
 */
#include "IconCoordinatorFixture.h"

#include <QFile>

#include <TestSupport/EventLoop.h>

#include <filesystem>

#include <gtest/gtest.h>

using namespace BerthixApplicationTesting;
using Route = BerthixManagedIconMutationRoute;

namespace {

class IconCoordinatorOperationsTest : public IconCoordinatorTest
{
protected:
    // Bound in the constructor, before any test body runs, so every change below has a session to
    // be recorded in.
    IconCoordinatorOperationsTest() { journal->bind(QUuid::createUuid()); }

    const BerthixDockApp notes = app(QStringLiteral("com.example.notes"), QStringLiteral("Notes"));
};

TEST_F(IconCoordinatorOperationsTest, OnlyAnAliasAskForADockRestart)
{
    // Of the four results only alias() asks for a restart. Failed results compare by their status,
    // so two failures with different reasons are not equal.
    const BerthixStatus why = BerthixStatus::localized(QStringLiteral("icon.apply_failed_restored"));
    EXPECT_FALSE(BerthixIconApplyResult::direct().requiresDockRestart());
    EXPECT_FALSE(BerthixIconApplyResult::pending().requiresDockRestart());
    EXPECT_FALSE(BerthixIconApplyResult::failed(why).requiresDockRestart());
    EXPECT_TRUE(BerthixIconApplyResult::alias().requiresDockRestart());
    EXPECT_NE(BerthixIconApplyResult::failed(why), BerthixIconApplyResult::failed(BerthixStatus()));
    // unchanged() equals a result built from true, false and no status.
    EXPECT_EQ(BerthixIconPhysicalMutationResult::unchanged(),
              (BerthixIconPhysicalMutationResult{true, false, std::nullopt}));
}

TEST_F(IconCoordinatorOperationsTest, ClearingTakesTheConfigurationAwayEvenWithoutAnApplication)
{
    // Sets all three kinds of configuration and places an alias, so the clear has one of each to
    // remove.
    runtime->setGlobalCustomIcon(notes.bundleID(), QStringLiteral("/icons/n.png"), true);
    runtime->setGlobalAliasMapping(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    runtime->setGlobalPendingIconApplication(notes.bundleID(), QStringLiteral("/icons/n.png"));
    aliases->place(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));

    // With no application the call returns false, yet it still removes the configuration and the
    // alias and never calls the applicator.
    EXPECT_FALSE(run(coordinator->clearCustomIcon(notes.bundleID(), std::nullopt, {})));
    EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
    EXPECT_TRUE(runtime->globalAliasMappings().isEmpty());
    EXPECT_TRUE(runtime->globalPendingIconApplications().isEmpty());
    EXPECT_TRUE(aliases->aliases().isEmpty());
    EXPECT_TRUE(applicator->calls().isEmpty()) << "no bundle without an application";
}

TEST_F(IconCoordinatorOperationsTest, ClearingAnApplicationRecordsTheClearedBundleAgainstItsOriginal)
{
    // Notes shows fp:own before the apply, and that becomes the journal's original.
    applicator->show(notes.path(), QStringLiteral("fp:own"));
    ASSERT_EQ(run(coordinator->applyCustomIcon(iconFile(QStringLiteral("n.png")), notes, true, {})),
              BerthixIconApplyResult::direct());

    // Clearing with the application returns true and leaves a direct-route record. Its original is
    // still fp:own and its last applied fingerprint is empty, so nothing counts as externally
    // modified.
    EXPECT_TRUE(run(coordinator->clearCustomIcon(notes.bundleID(), notes, {})));
    const BerthixManagedIconRecord record = journal->records().value(0);
    EXPECT_EQ(record.original.fingerprint, QStringLiteral("fp:own"));
    EXPECT_EQ(record.route, Route::direct);
    EXPECT_EQ(record.lastAppliedFingerprint, std::nullopt);
    EXPECT_TRUE(run(coordinator->externallyModifiedBundleIDs({})).isEmpty());

    // When the bundle refuses the clear, the call returns false, but the configuration set again
    // just before is removed anyway.
    applicator->refusingBundles.insert(notes.path());
    runtime->setGlobalCustomIcon(notes.bundleID(), QStringLiteral("/icons/n.png"), true);
    EXPECT_FALSE(run(coordinator->clearCustomIcon(notes.bundleID(), notes, {})));
    EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
}

TEST_F(IconCoordinatorOperationsTest, RelinquishingForgetsTheApplicationButLeavesItsIcon)
{
    ASSERT_EQ(run(coordinator->applyCustomIcon(iconFile(QStringLiteral("n.png")), notes, true, {})),
              BerthixIconApplyResult::direct());
    // Style exclusion is set so the first relinquish can be seen to clear it.
    runtime->setGlobalStyleExcluded(notes.bundleID(), true);
    const std::optional<QString> shown = applicator->shown(notes.path());

    // With false, the configuration, the style exclusion and the journal record all go, while the
    // bundle keeps showing the icon applied above.
    coordinator->relinquishExternalIcon(notes.bundleID(), false);
    EXPECT_TRUE(runtime->globalCustomIcons().isEmpty());
    EXPECT_FALSE(runtime->globalStyleExcludedBundleIDs().contains(notes.bundleID()));
    EXPECT_TRUE(journal->records().isEmpty());
    EXPECT_EQ(applicator->shown(notes.path()), shown);

    // With true, the bundle ID is marked style-excluded.
    coordinator->relinquishExternalIcon(notes.bundleID(), true);
    EXPECT_TRUE(runtime->globalStyleExcludedBundleIDs().contains(notes.bundleID()));
}

TEST_F(IconCoordinatorOperationsTest, StylesAreRenderedFromTheOriginalIconAndEachCaptureIsShared)
{
    // preparePhysicalMutation captures fp:own; the fp:styled shown afterwards is not what styles
    // are rendered from.
    applicator->show(notes.path(), QStringLiteral("fp:own"));
    run(coordinator->preparePhysicalMutation(notes, {}));
    applicator->show(notes.path(), QStringLiteral("fp:styled"));
    EXPECT_EQ(run(coordinator->styleSourceIconData(notes, {})), QByteArray("fp:own"));

    const BerthixDockApp mail = app(QStringLiteral("com.example.mail"), QStringLiteral("Mail"));
    applicator->show(mail.path(), QStringLiteral("fp:mail"));
    std::optional<QByteArray> first;
    std::optional<QByteArray> second;
    // Each call starts its own task, so both requests are in flight before either finishes.
    auto request = [this, mail](std::optional<QByteArray> &into) -> QCoro::Task<void> {
        QCoro::Task<std::optional<QByteArray>> loading = coordinator->styleSourceIconData(mail, {});
        into = co_await std::move(loading);
    };
    QCoro::Task<void> one = request(first);
    QCoro::Task<void> two = request(second);
    // Runs the event loop until both answers arrive. They must match, and the fake must have seen
    // one capture of Mail, so concurrent requests share a single capture.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return first && second; }));
    EXPECT_EQ(first, QByteArray("fp:mail"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(applicator->calls().count(QStringLiteral("capture com.example.mail")), 1);
    // A later request is answered from the kept result, without another capture.
    EXPECT_EQ(run(coordinator->styleSourceIconData(mail, {})), first);
    EXPECT_EQ(applicator->calls().count(QStringLiteral("capture com.example.mail")), 1) << "answered from memory";

    const BerthixDockApp bare = app(QStringLiteral("com.example.bare"), QStringLiteral("Bare"));
    // Bare shows nothing, so the answer is nullopt, and that answer is not kept: the second
    // request captures again, making two.
    EXPECT_EQ(run(coordinator->styleSourceIconData(bare, {})), std::nullopt);
    EXPECT_EQ(run(coordinator->styleSourceIconData(bare, {})), std::nullopt);
    EXPECT_EQ(applicator->calls().count(QStringLiteral("capture com.example.bare")), 2)
        << "nothing is no answer to keep";
}

TEST_F(IconCoordinatorOperationsTest, StyleSourceKeysFollowTheFilesThatTheIconComesFrom)
{
    // A missing file's identity is "0.0|0". For the 5-byte file whose modification time is set to
    // 1700000000 seconds it is "1700000000.0|5", with the time before the bar and the size after
    // it.
    EXPECT_EQ(BerthixIconCoordinator::fileIdentity(temp.filePath(QStringLiteral("missing"))), QStringLiteral("0.0|0"));

    const QString icon = temp.createFile(QStringLiteral("icons/n.png"), "12345");
    std::filesystem::last_write_time(
        std::filesystem::path(icon.toStdString()),
        std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1700000000))));
    EXPECT_EQ(BerthixIconCoordinator::fileIdentity(icon), QStringLiteral("1700000000.0|5"));

    const QString bundle = temp.filePath(QStringLiteral("Apps/Notes.app"));
    // The bundle path carries a trailing "/./", and the expected key holds the plain path. With no
    // bundle on disk and no icon file, the key is bundle ID, path, "0.0|0" and two empty fields.
    const BerthixDockApp withoutIcon(notes.bundleID(), bundle + QStringLiteral("/./"), notes.name(), std::nullopt,
                                     std::nullopt, 0, std::nullopt);
    EXPECT_EQ(BerthixIconCoordinator::styleSourceCacheKey(withoutIcon),
              QStringLiteral("com.example.notes|%1|0.0|0||").arg(bundle));

    const BerthixDockApp withIcon(notes.bundleID(), bundle, notes.name(), icon, std::nullopt, 0, std::nullopt);
    const QString before = BerthixIconCoordinator::styleSourceCacheKey(withIcon);
    // With an icon file, the key splits into seven fields on '|'.
    EXPECT_EQ(before.split(QLatin1Char('|')).size(), 7);
    // Creating Info.plist inside the bundle changes the key, so a bundle edited on disk gets a new
    // style source key.
    temp.createFile(QStringLiteral("Apps/Notes.app/Contents/Info.plist"), "<plist/>");
    EXPECT_NE(BerthixIconCoordinator::styleSourceCacheKey(withIcon), before);
}

TEST_F(IconCoordinatorOperationsTest,
       ClearingManagedStateRemovesAnyAliasAndClearsOnlyAnIconTheConfigurationPutOnTheBundle)
{
    // An alias placed without any mapping, and a bundle showing an icon that the configuration
    // never put there.
    aliases->place(notes.bundleID(), QStringLiteral("/aliases/unmapped.app"));
    applicator->show(notes.path(), QStringLiteral("fp:someone's"));
    // Without an application the alias still goes, but the bundle's icon stays, the result is
    // unchanged() and no journal file is written.
    EXPECT_EQ(run(coordinator->clearManagedPhysicalState(notes.bundleID(), std::nullopt, {}, {})),
              BerthixIconPhysicalMutationResult::unchanged());
    EXPECT_TRUE(aliases->aliases().isEmpty());
    EXPECT_EQ(applicator->shown(notes.path()), QStringLiteral("fp:someone's"));
    EXPECT_FALSE(QFile::exists(journalPath())) << "no application, no journal";

    BerthixGlobalIconConfig mapped;
    mapped.customIcons.insert(notes.bundleID(), QStringLiteral("/icons/n.png"));
    mapped.aliasAppMappings.insert(notes.bundleID(), FakeAliasManager::pathFor(notes.bundleID()));
    // When the custom icon is routed through an alias mapping, the result is true and true with no
    // status, and the bundle's own icon is left alone.
    EXPECT_EQ(run(coordinator->clearManagedPhysicalState(notes.bundleID(), notes, mapped, {})),
              (BerthixIconPhysicalMutationResult{true, true, std::nullopt}));
    EXPECT_EQ(applicator->shown(notes.path()), QStringLiteral("fp:someone's"));

    BerthixGlobalIconConfig onBundle;
    onBundle.customIcons.insert(notes.bundleID(), QStringLiteral("/icons/n.png"));
    // With a custom icon and no alias mapping, the icon on the bundle is the configuration's, so
    // it is cleared.
    EXPECT_EQ(run(coordinator->clearManagedPhysicalState(notes.bundleID(), notes, onBundle, {})),
              (BerthixIconPhysicalMutationResult{true, true, std::nullopt}));
    EXPECT_EQ(applicator->shown(notes.path()), std::nullopt);

    aliases->place(notes.bundleID(), QStringLiteral("/aliases/stuck.app"));
    aliases->stuck.insert(notes.bundleID());
    // An alias that cannot be removed yields false and false with the restore_system_failed
    // status.
    EXPECT_EQ(run(coordinator->clearManagedPhysicalState(notes.bundleID(), notes, onBundle, {})),
              (BerthixIconPhysicalMutationResult{
                  false, false, BerthixStatus::localized(QStringLiteral("icon.restore_system_failed"))}));
}

} // namespace
