#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include <BerthixSystem/Dock/BerthixDockStore.h>

namespace DockTesting {

// A scripted Dock behind the store's command runner: `defaults export` serves the domain (or the next scripted
// answer), `defaults import` replaces it, `launchctl kickstart` prints a process identifier. Shared by the test
// and the store's lane thread, so every access is locked.
class FakeDockSystem
{
public:
    // The domain that exports serve once the scripted answers are used up.
    void setDomain(const QByteArray &domain);
    QByteArray domainNow() const;
    // Answers for the next exports, in order; an empty optional makes that export fail.
    void scriptExports(const QList<std::optional<QByteArray>> &answers);
    // Makes every export fail with the given standard error.
    void failExports(const QString &standardError);
    // After the next import, export i (from 0) still shows the domain from before the import when
    // `stale[i]` is true; exports beyond the list show the imported domain.
    void staleReadsAfterImport(const QList<bool> &stale);
    void setKickstartOutput(const QByteArray &output);
    void failKickstart(const QString &standardError);

    QStringList calls() const;
    int countCalls(const QString &prefix) const;
    QList<QByteArray> imports() const;

    BerthixDockStore::CommandRunner runner();
    // A store over this runner through the store's own command-runner initializer.
    BerthixDockStore makeStore();
    // A store over this runner with the given process lookup and sleeper, which waits for the new Dock.
    BerthixDockStore makeWaitingStore(BerthixDockStore::DockProcessIDs processIDs, BerthixDockStore::Sleeper sleeper,
                                      BerthixDockStore::Clock clock = {});

private:
    QByteArray run(const QString &executable, const QStringList &arguments, const std::optional<QByteArray> &input);

    mutable QMutex m_mutex;
    QByteArray m_domain;
    QList<std::optional<QByteArray>> m_scriptedExports;
    std::optional<QString> m_exportFailure;
    QList<bool> m_staleAfterImport;
    QByteArray m_domainBeforeImport;
    qsizetype m_exportsSinceImport = -1;
    QByteArray m_kickstartOutput = "4242\n";
    std::optional<QString> m_kickstartFailure;
    QStringList m_calls;
    QList<QByteArray> m_imports;
};

} // namespace DockTesting
