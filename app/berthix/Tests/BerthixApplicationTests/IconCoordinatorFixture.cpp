/*
 * Implements the fakes behind the icon coordinator tests and the fixture that wires them together.
 * FakeIconApplicator keeps a table from bundle path to shown fingerprint and logs each call, and
 * FakeAliasManager maps bundle identifiers to alias paths. Both guard their tables with a mutex,
 * because the coordinator calls them on the icon lane while the test reads them between awaits.
 * The fixture builds a runtime, a session journal whose writer can be made to fail, and a
 * coordinator over all of them. Teardown releases the coordinator before the runtime and lets
 * pending work settle.
 */
#include "IconCoordinatorFixture.h"

#include <QDir>
#include <QMutexLocker>

#include <HostPlatform/AtomicFile.h>

namespace BerthixApplicationTesting {

bool FakeIconApplicator::apply(const QString &iconPath, const BerthixDockApp &app)
{
    // log takes the same non-recursive mutex, so it must run before this function locks; logging
    // under the lock would deadlock. It also means refused attempts still appear in calls.
    log(QStringLiteral("apply ") + app.bundleID());
    const QMutexLocker locker(&m_mutex);
    if (refusingBundles.contains(app.path()))
        return false;
    // The shown value is "fp:" plus the icon path, for example "/tmp/icons/a.png" gives
    // "fp:/tmp/icons/a.png", which tests compare against.
    m_shown.insert(app.path(), QStringLiteral("fp:") + iconPath);
    return true;
}

bool FakeIconApplicator::clearIcon(const BerthixDockApp &app)
{
    log(QStringLiteral("clear ") + app.bundleID());
    const QMutexLocker locker(&m_mutex);
    if (refusingBundles.contains(app.path()))
        return false;
    // Stores nullopt rather than removing the entry. Since value() on an unknown path also yields
    // nullopt, cleared bundles and untouched bundles read the same.
    m_shown.insert(app.path(), std::nullopt);
    return true;
}

bool FakeIconApplicator::refreshIconRegistration(const QList<BerthixDockApp> &)
{
    return true;
}

QStringList FakeIconApplicator::runningAppPaths(const QList<BerthixDockApp> &apps)
{
    // Logs only the first app's identifier. An empty list logs the identifier of a placeholder app
    // built from empty fields.
    log(QStringLiteral("running ") + apps.value(0, BerthixDockApp({}, {}, {}, {}, {}, 0, {})).bundleID());
    const QMutexLocker locker(&m_mutex);
    QStringList paths;
    for (const BerthixDockApp &app : apps) {
        if (runningPaths.contains(app.path()))
            paths.append(app.path());
    }
    return paths;
}

QStringList FakeIconApplicator::staleRunningAppPaths(const QHash<QString, QString> &iconMap)
{
    // QHash key order is unspecified, so with several keys the logged text has no fixed order.
    log(QStringLiteral("stale ") + iconMap.keys().join(QLatin1Char(',')));
    const QMutexLocker locker(&m_mutex);
    QStringList paths;
    for (auto entry = iconMap.cbegin(); entry != iconMap.cend(); ++entry) {
        if (stalePaths.contains(entry.key()))
            paths.append(entry.key());
    }
    return paths;
}

BerthixIconPhysicalSnapshot FakeIconApplicator::captureIcon(const BerthixDockApp &app)
{
    log(QStringLiteral("capture ") + app.bundleID());
    const QMutexLocker locker(&m_mutex);
    const std::optional<QString> fingerprint = m_shown.value(app.path());
    // A bundle that shows a fingerprint is captured with the first field true and the
    // fingerprint's UTF-8 bytes as data. A bundle showing nothing is captured with false and no
    // data.
    return {fingerprint.has_value(), fingerprint ? std::optional<QByteArray>(fingerprint->toUtf8()) : std::nullopt,
            fingerprint, std::nullopt, std::nullopt};
}

std::optional<QString> FakeIconApplicator::currentIconFingerprint(const BerthixDockApp &app)
{
    const QMutexLocker locker(&m_mutex);
    return m_shown.value(app.path());
}

bool FakeIconApplicator::restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app)
{
    log(QStringLiteral("restore ") + app.bundleID());
    const QMutexLocker locker(&m_mutex);
    // Failing restores are keyed by bundle identifier, while the shown table is keyed by bundle
    // path.
    if (failingRestores.contains(app.bundleID()))
        return false;
    // Puts back the snapshot's fingerprint, so a capture followed by a restore returns a bundle to
    // what it showed before.
    m_shown.insert(app.path(), snapshot.fingerprint);
    return true;
}

QStringList FakeIconApplicator::calls() const
{
    const QMutexLocker locker(&m_mutex);
    return m_calls;
}

std::optional<QString> FakeIconApplicator::shown(const QString &bundlePath) const
{
    const QMutexLocker locker(&m_mutex);
    return m_shown.value(bundlePath);
}

void FakeIconApplicator::show(const QString &bundlePath, const std::optional<QString> &fingerprint)
{
    const QMutexLocker locker(&m_mutex);
    m_shown.insert(bundlePath, fingerprint);
}

void FakeIconApplicator::log(const QString &call) const
{
    const QMutexLocker locker(&m_mutex);
    m_calls.append(call);
}

std::optional<QString> FakeAliasManager::aliasPath(const QString &originalBundleID)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_aliases.constFind(originalBundleID);
    // nullopt when no alias is recorded for the identifier.
    return found == m_aliases.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> FakeAliasManager::usableAliasPath(const QString &originalBundleID,
                                                         const std::optional<QString> &)
{
    // The expected icon path is ignored, so any recorded alias counts as usable.
    return aliasPath(originalBundleID);
}

std::optional<QString> FakeAliasManager::createAliasApp(const QString &originalBundleID, const QString &,
                                                        const QString &)
{
    const QMutexLocker locker(&m_mutex);
    if (failingCreations.contains(originalBundleID))
        return std::nullopt;
    // Records the alias at pathFor; for example, com.example.a gives /aliases/com.example.a.app.
    m_aliases.insert(originalBundleID, pathFor(originalBundleID));
    return pathFor(originalBundleID);
}

bool FakeAliasManager::setAliasIcon(const QString &aliasPath, const QString &)
{
    const QMutexLocker locker(&m_mutex);
    // Finds the bundle identifier that owns the alias path by a reverse lookup, and fails when
    // that identifier is in failingIcons.
    return !failingIcons.contains(m_aliases.key(aliasPath));
}

void FakeAliasManager::removeAliasApp(const QString &originalBundleID)
{
    const QMutexLocker locker(&m_mutex);
    // A stuck bundle keeps its alias, so a test can check how the coordinator handles a removal
    // that did not take.
    if (!stuck.contains(originalBundleID))
        m_aliases.remove(originalBundleID);
}

BerthixAliasAppRemovalCounts FakeAliasManager::removeAllAliasApps()
{
    // Returns default-constructed counts and leaves the table as it is.
    return {};
}

QHash<QString, QString> FakeAliasManager::aliases() const
{
    const QMutexLocker locker(&m_mutex);
    return m_aliases;
}

void FakeAliasManager::place(const QString &bundleID, const QString &path)
{
    const QMutexLocker locker(&m_mutex);
    m_aliases.insert(bundleID, path);
}

IconCoordinatorTest::IconCoordinatorTest()
{
    runtime = makeRuntime();
    // The shared counters are captured by value, so the writer keeps them alive and sees any later
    // change the test makes to failWritesFrom. Each write is counted before the check. With
    // failWritesFrom at 3, writes 1 and 2 succeed and every later one throws the same error type a
    // real write gives. A value of 0 never fails.
    auto writer = [writes = writes, failFrom = failWritesFrom](const QString &path, const QByteArray &bytes) {
        ++*writes;
        if (*failFrom > 0 && *writes >= *failFrom)
            throw HostPlatform::AtomicFileError(path, QStringLiteral("the disk is full"));
        HostPlatform::writeFileAtomically(path, bytes);
    };
    journal = std::make_shared<BerthixIconManagementSessionStore>(journalPath(), BerthixSystem::FileManager::standard(),
                                                                  writer);
    // Captures this, so the coordinator must not call it once the fixture is gone; TearDown resets
    // the coordinator first.
    auto isSystemApp = [this](const QString &path) { return systemApps.contains(path); };
    coordinator =
        BerthixIconCoordinator::make(runtime, lanes.schedulers(), applicator, aliases, journal, isSystemApp, clock);
}

void IconCoordinatorTest::TearDown()
{
    // The coordinator goes before the runtime, and settle then runs pending events so the
    // runtime's cancelled save ends before the base teardown.
    coordinator.reset();
    runtime.reset();
    settle();
    RuntimeTest::TearDown();
}

BerthixDockApp IconCoordinatorTest::app(const QString &bundleID, const QString &name, const QString &path)
{
    // An empty path gives /Applications/<name>.app; for example, the name Red gives
    // /Applications/Red.app.
    return BerthixDockApp(bundleID, path.isEmpty() ? QStringLiteral("/Applications/%1.app").arg(name) : path, name,
                          std::nullopt, std::nullopt, 0, std::nullopt);
}

QString IconCoordinatorTest::iconFile(const QString &name) const
{
    // Creates the file under icons in the temporary folder with the contents "icon", so the path
    // exists when the coordinator checks it.
    return temp.createFile(QStringLiteral("icons/") + name, "icon");
}

QString IconCoordinatorTest::journalPath() const
{
    return temp.filePath(QStringLiteral("state/icon-management-session.plist"));
}

} // namespace BerthixApplicationTesting
