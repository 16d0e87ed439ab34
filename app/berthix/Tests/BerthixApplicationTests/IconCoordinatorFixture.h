#pragma once

#include <BerthixApplication/IconManagement/BerthixIconAliasManaging.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include "RuntimeFixture.h"

namespace BerthixApplicationTesting {

// Bundles as a table of shown fingerprints keyed by bundle path: applying an icon shows "fp:<icon path>", clearing
// shows none, restoring shows the snapshot's. Called on the icon lane, read by the test between awaits.
class FakeIconApplicator final : public BerthixIconPhysicalApplying
{
public:
    bool apply(const QString &iconPath, const BerthixDockApp &app) override;
    bool clearIcon(const BerthixDockApp &app) override;
    bool refreshIconRegistration(const QList<BerthixDockApp> &apps) override;
    QStringList runningAppPaths(const QList<BerthixDockApp> &apps) override;
    QStringList staleRunningAppPaths(const QHash<QString, QString> &iconMap) override;
    BerthixIconPhysicalSnapshot captureIcon(const BerthixDockApp &app) override;
    std::optional<QString> currentIconFingerprint(const BerthixDockApp &app) override;
    bool restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) override;

    // Every call as "<operation> <bundle id>" (or the joined paths), in order.
    QStringList calls() const;
    std::optional<QString> shown(const QString &bundlePath) const;
    void show(const QString &bundlePath, const std::optional<QString> &fingerprint);

    // Bundle paths whose icon cannot be set, and bundle identifiers whose original cannot be put back.
    QSet<QString> refusingBundles;
    QSet<QString> failingRestores;
    // Resolved bundle paths reported as running, and as still showing an old icon.
    QStringList runningPaths;
    QStringList stalePaths;

private:
    void log(const QString &call) const;

    mutable QMutex m_mutex;
    mutable QStringList m_calls;
    QHash<QString, std::optional<QString>> m_shown;
};

// Alias applications as a table from bundle identifier to alias path "/aliases/<bundle id>.app".
class FakeAliasManager final : public BerthixIconAliasManaging
{
public:
    std::optional<QString> aliasPath(const QString &originalBundleID) override;
    std::optional<QString> usableAliasPath(const QString &originalBundleID,
                                           const std::optional<QString> &expectedIconPath) override;
    std::optional<QString> createAliasApp(const QString &originalBundleID, const QString &originalAppPath,
                                          const QString &displayName) override;
    bool setAliasIcon(const QString &aliasPath, const QString &iconPath) override;
    void removeAliasApp(const QString &originalBundleID) override;
    BerthixAliasAppRemovalCounts removeAllAliasApps() override;

    static QString pathFor(const QString &bundleID) { return QStringLiteral("/aliases/%1.app").arg(bundleID); }
    QHash<QString, QString> aliases() const;
    void place(const QString &bundleID, const QString &path);

    QSet<QString> failingCreations;
    QSet<QString> failingIcons;
    // Bundle identifiers whose alias application survives its removal.
    QSet<QString> stuck;

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_aliases;
};

// A coordinator over the fakes, a runtime and a journal in a temporary folder, on a manual clock. The journal's
// writes can be made to fail from a given write on.
class IconCoordinatorTest : public RuntimeTest
{
protected:
    IconCoordinatorTest();
    // Lets the runtime's cancelled save end before the process does.
    void TearDown() override;

    static BerthixDockApp app(const QString &bundleID, const QString &name, const QString &path = {});
    // An icon file that exists.
    QString iconFile(const QString &name) const;
    QString journalPath() const;

    // Runs an operation to its end on the event loop.
    template<typename T>
    T run(QCoro::Task<T> task) const;

    std::shared_ptr<BerthixRuntime> runtime;
    std::shared_ptr<FakeIconApplicator> applicator = std::make_shared<FakeIconApplicator>();
    std::shared_ptr<FakeAliasManager> aliases = std::make_shared<FakeAliasManager>();
    // Journal writes counted from 1; from this one on, each fails.
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    std::shared_ptr<int> failWritesFrom = std::make_shared<int>(0);
    std::shared_ptr<BerthixIconManagementSessionStore> journal;
    QSet<QString> systemApps;
    std::shared_ptr<BerthixIconCoordinator> coordinator;
};

} // namespace BerthixApplicationTesting

#include <TestSupport/RunTask.h>

template<typename T>
T BerthixApplicationTesting::IconCoordinatorTest::run(QCoro::Task<T> task) const
{
    return BerthixTesting::runTask(std::move(task));
}
