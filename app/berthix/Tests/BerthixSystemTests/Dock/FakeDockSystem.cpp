/*
 * Implements a scripted Dock behind a store's command runner, answering `defaults` and `launchctl`
 * calls from in-memory state instead of the real system. Each call has its executable reduced to a
 * known macOS tool path, is logged, and is then matched as an export of com.apple.dock, an import
 * carrying input bytes, or a four-argument `launchctl kickstart`; anything else throws. The
 * setters shape later answers, while calls(), countCalls() and imports() let a test see what the
 * store did. One mutex guards every member, since the store's thread calls run() while the test
 * reads and writes state.
 */
#include "FakeDockSystem.h"

#include <QMutexLocker>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>

namespace DockTesting {

namespace {

// Returns the known tool path an executable ends with, e.g. "/root/usr/bin/defaults" gives
// "/usr/bin/defaults"; any other executable comes back unchanged and is logged as given.
QString macOSCommand(const QString &executable)
{
    for (const QString &command :
         {QStringLiteral("/usr/bin/defaults"), QStringLiteral("/bin/launchctl"), QStringLiteral("/usr/bin/pgrep")}) {
        if (executable.endsWith(command))
            return command;
    }
    return executable;
}

} // namespace

void FakeDockSystem::setDomain(const QByteArray &domain)
{
    const QMutexLocker locker(&m_mutex);
    m_domain = domain;
}

QByteArray FakeDockSystem::domainNow() const
{
    const QMutexLocker locker(&m_mutex);
    return m_domain;
}

void FakeDockSystem::scriptExports(const QList<std::optional<QByteArray>> &answers)
{
    const QMutexLocker locker(&m_mutex);
    m_scriptedExports = answers;
}

void FakeDockSystem::failExports(const QString &standardError)
{
    const QMutexLocker locker(&m_mutex);
    m_exportFailure = standardError;
}

void FakeDockSystem::staleReadsAfterImport(const QList<bool> &stale)
{
    const QMutexLocker locker(&m_mutex);
    m_staleAfterImport = stale;
}

void FakeDockSystem::setKickstartOutput(const QByteArray &output)
{
    const QMutexLocker locker(&m_mutex);
    m_kickstartOutput = output;
}

void FakeDockSystem::failKickstart(const QString &standardError)
{
    const QMutexLocker locker(&m_mutex);
    m_kickstartFailure = standardError;
}

QStringList FakeDockSystem::calls() const
{
    const QMutexLocker locker(&m_mutex);
    return m_calls;
}

// Matches on the joined call text, so "/usr/bin/defaults import" counts imports whatever their
// input, and an empty prefix counts every logged call.
int FakeDockSystem::countCalls(const QString &prefix) const
{
    const QMutexLocker locker(&m_mutex);
    int count = 0;
    for (const QString &call : m_calls)
        count += call.startsWith(prefix) ? 1 : 0;
    return count;
}

QList<QByteArray> FakeDockSystem::imports() const
{
    const QMutexLocker locker(&m_mutex);
    return m_imports;
}

// The lambda captures this, so every store built from it calls back into this fake, which must
// outlive them.
BerthixDockStore::CommandRunner FakeDockSystem::runner()
{
    return [this](const QString &executable, const QStringList &arguments, const std::optional<QByteArray> &input) {
        return run(executable, arguments, input);
    };
}

BerthixDockStore FakeDockSystem::makeStore()
{
    return BerthixDockStore(QZDefaultAppSchedulers::live(), runner());
}

BerthixDockStore FakeDockSystem::makeWaitingStore(BerthixDockStore::DockProcessIDs processIDs,
                                                  BerthixDockStore::Sleeper sleeper, BerthixDockStore::Clock clock)
{
    BerthixDockStore::SystemAccess access;
    access.commandRunner = runner();
    // Store writes go through run() as an import with the bytes as input, so they land in calls(),
    // imports() and the served domain exactly like a command-runner import.
    access.dockWriter = [this](const QByteArray &bytes) {
        run(QStringLiteral("/usr/bin/defaults"),
            {QStringLiteral("import"), QStringLiteral("com.apple.dock"), QStringLiteral("-")}, bytes);
    };
    access.dockProcessIDs = std::move(processIDs);
    access.sleeper = std::move(sleeper);
    // An empty clock leaves the access's own default in place.
    if (clock)
        access.clock = std::move(clock);
    // Unlike makeStore, this store waits for the relaunched Dock through the given process lookup
    // and sleeper.
    access.waitsForDockRelaunch = true;
    return BerthixDockStore(QZDefaultAppSchedulers::live(), std::move(access));
}

QByteArray FakeDockSystem::run(const QString &executable, const QStringList &arguments,
                               const std::optional<QByteArray> &input)
{
    const QMutexLocker locker(&m_mutex);
    // The store runs the host root's commands; the fake answers by the macOS path they stand for.
    const QString call = (QStringList{macOSCommand(executable)} + arguments).join(QLatin1Char(' '));
    // Logged before matching, so failing and unexpected calls still show in calls().
    m_calls.append(call);
    // An export matches only without input; answers come from scripted entries first, then the
    // blanket failure, then stale reads, then the current domain.
    if (call == u"/usr/bin/defaults export com.apple.dock -" && !input) {
        if (!m_scriptedExports.isEmpty()) {
            // Each scripted answer is used once; an empty entry throws for this export only.
            const std::optional<QByteArray> answer = m_scriptedExports.takeFirst();
            if (!answer)
                throw BerthixDockStoreError::commandFailed(QStringLiteral("scripted export failure"));
            return *answer;
        }
        if (m_exportFailure)
            throw BerthixDockStoreError::commandFailed(*m_exportFailure);
        // The counter stays -1 until the first import, so stale reads apply only after one; with
        // stale {true, false}, the first export after an import returns the old domain and the
        // second and later ones the new.
        if (m_exportsSinceImport >= 0) {
            const qsizetype index = m_exportsSinceImport++;
            if (index < m_staleAfterImport.size() && m_staleAfterImport.at(index))
                return m_domainBeforeImport;
        }
        return m_domain;
    }
    if (call == u"/usr/bin/defaults import com.apple.dock -" && input) {
        m_imports.append(*input);
        // Keeping the old domain and resetting the counter makes every import restart the stale
        // list from its first entry.
        m_domainBeforeImport = m_domain;
        m_domain = *input;
        m_exportsSinceImport = 0;
        return {};
    }
    // A kickstart needs exactly four arguments with "kickstart" first; any other launchctl call
    // falls through to the throw.
    if (call.startsWith(u"/bin/launchctl ") && arguments.size() == 4 && arguments.at(0) == u"kickstart") {
        if (m_kickstartFailure)
            throw BerthixDockStoreError::commandFailed(*m_kickstartFailure);
        return m_kickstartOutput;
    }
    throw BerthixDockStoreError::commandFailed(QStringLiteral("unexpected command: ") + call);
}

} // namespace DockTesting
