#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseSecureStorage/QZSecureValueStore.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// Keeps the signed-in session across launches in the keychain item "account-session-v2" of its store: read at most
// once per process, served from memory afterwards, written through on save, removed on clear. One operation runs at
// a time, so two first callers share one read. A clearing whose removal fails still forgets the session here (the
// credentials must not outlive a sign-out), throws the store's error, and leaves a marker file beside the program's
// state: a session the user ended must not come back at the next start, so the first load of a later process removes
// the item again before reading it, and restores nothing while the removal still fails.
class ModAccountSessionVault
{
public:
    static const QString itemKey;
    // The marker's file name in the state directory.
    static const QString endedSessionMarkerName;

    // Without a marker path a failed removal is only retried by the next clearing of this process.
    explicit ModAccountSessionVault(std::shared_ptr<QZSecureValueStore> store, QString endedSessionMarker = QString());

    // The stored session, or nothing. The first call reads the store: its error reaches that caller only; an
    // undecodable item is removed and reported as ModAccountClientError::secureStorage.
    QCoro::Task<std::optional<ModAccountSession>> account() const;
    // The credentials of the stored session for the backend client; a failed first read gives nothing.
    QCoro::Task<std::optional<QZBackendSessionSnapshot>> backendSession() const;
    QCoro::Task<void> save(ModAccountSession session) const;
    QCoro::Task<void> clear() const;
    // Asks the keychain whether it can be used now, by reading the item; throws ModAccountClientError::secureStorage
    // when it cannot, so that nobody begins a sign-in whose session could not be kept. Changes nothing here.
    QCoro::Task<void> ensureUsable() const;

private:
    struct State;
    static QCoro::Task<std::optional<ModAccountSession>> accountOf(std::shared_ptr<State> state);
    static QCoro::Task<std::optional<QZBackendSessionSnapshot>> backendSessionOf(std::shared_ptr<State> state);
    static QCoro::Task<void> saveTo(std::shared_ptr<State> state, ModAccountSession session);
    static QCoro::Task<void> clearIn(std::shared_ptr<State> state);
    static QCoro::Task<void> ensureUsableIn(std::shared_ptr<State> state);
    static QCoro::Task<void> loadIfNeeded(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
