/*
 * Persists one ModAccountSession in a QZSecureValueStore as the JSON object {"session": …} under a
 * fixed key. It keeps an in-memory cache that is filled lazily, plus a marker file that records a
 * sign-out whose keychain removal failed. Each public method forwards to a static function that
 * takes the shared State, and each of those functions first takes State's AsyncLock, so loads,
 * saves, clears and probes run one at a time. loadIfNeeded is the only path that fills the cache
 * from the store. saveTo and clearIn instead set the cache directly and mark it as loaded.
 */
#include "ModAccountSessionVault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <PlatformAsync/AsyncLock.h>

const QString ModAccountSessionVault::itemKey = QStringLiteral("account-session-v2");
const QString ModAccountSessionVault::endedSessionMarkerName = QStringLiteral("account-session-ended");

namespace {

// The wrapping key; the keychain test reads the raw item through this same key to check the stored
// shape.
const QString sessionKey = QStringLiteral("session");

// Gives nothing for a parse error, a non-object document, or a "session" value that is missing or
// not an object; otherwise it returns whatever ModAccountSession::fromJson returns.
std::optional<ModAccountSession> decodeStoredAccount(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue session = document.object().value(sessionKey);
    if (!session.isObject())
        return std::nullopt;
    return ModAccountSession::fromJson(session.toObject());
}

QByteArray encodeStoredAccount(const ModAccountSession &session)
{
    return QJsonDocument(QJsonObject{{sessionKey, session.toJson()}}).toJson(QJsonDocument::Compact);
}

// The marker is an empty file: its presence is all it says, so it holds no secret and cannot be half written.
void markSessionEnded(const QString &path)
{
    // With no marker path configured, the whole marker mechanism does nothing.
    if (path.isEmpty())
        return;
    // Creates the parent directory first; a failed mkpath or open is ignored, which leaves no
    // marker behind.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile marker(path);
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
}

void unmarkSessionEnded(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

bool isSessionMarkedEnded(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

// Held through a shared_ptr so that a suspended coroutine keeps the state alive on its own.
struct ModAccountSessionVault::State
{
    std::shared_ptr<QZSecureValueStore> store;
    QString endedSessionMarker;
    // Once true, loadIfNeeded never reads the store again in this process, even when the first
    // read failed.
    bool didLoad = false;
    std::optional<ModAccountSession> cached;
    PlatformAsync::AsyncLock lock;
};

ModAccountSessionVault::ModAccountSessionVault(std::shared_ptr<QZSecureValueStore> store, QString endedSessionMarker)
    : m_state(std::make_shared<State>())
{
    m_state->store = std::move(store);
    m_state->endedSessionMarker = std::move(endedSessionMarker);
}

QCoro::Task<std::optional<ModAccountSession>> ModAccountSessionVault::account() const
{
    // Passes a copy of m_state into the coroutine, so the operation can finish even if the vault
    // object is destroyed while it waits.
    return accountOf(m_state);
}

QCoro::Task<std::optional<QZBackendSessionSnapshot>> ModAccountSessionVault::backendSession() const
{
    return backendSessionOf(m_state);
}

QCoro::Task<void> ModAccountSessionVault::save(ModAccountSession session) const
{
    return saveTo(m_state, std::move(session));
}

QCoro::Task<void> ModAccountSessionVault::clear() const
{
    return clearIn(m_state);
}

QCoro::Task<void> ModAccountSessionVault::ensureUsable() const
{
    return ensureUsableIn(m_state);
}

// Called with the lock held.
QCoro::Task<void> ModAccountSessionVault::loadIfNeeded(std::shared_ptr<State> state)
{
    if (state->didLoad)
        co_return;
    // Marker branch: the cache is emptied and marked loaded before the removal is tried. If the
    // removal fails, the function returns with the marker still in place, so this process reports
    // no session and the next process retries.
    if (isSessionMarkedEnded(state->endedSessionMarker)) {
        state->didLoad = true;
        state->cached.reset();
        try {
            QCoro::Task<void> removal = state->store->remove(itemKey);
            co_await std::move(removal);
        } catch (const QZSecureStorageError &) {
            // Still there, still ended: nothing is restored, and the next start tries again.
            co_return;
        }
        // The marker is removed only after the item is known to be gone.
        unmarkSessionEnded(state->endedSessionMarker);
        co_return;
    }
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<std::optional<QByteArray>> read = state->store->read(itemKey);
        bytes = co_await std::move(read);
    } catch (const QZSecureStorageError &) {
        // didLoad is set before rethrowing, so only the first caller sees the storage error; later
        // account() calls return an empty cache without touching the store.
        state->didLoad = true;
        throw;
    }
    state->didLoad = true;
    if (!bytes) {
        state->cached.reset();
        co_return;
    }
    // An undecodable item empties the cache and is removed if possible. Whatever the outcome of
    // that removal, the caller receives secureStorage.
    std::optional<ModAccountSession> session = decodeStoredAccount(*bytes);
    if (session) {
        state->cached = std::move(session);
        co_return;
    }
    state->cached.reset();
    try {
        QCoro::Task<void> removal = state->store->remove(itemKey);
        co_await std::move(removal);
    } catch (const QZSecureStorageError &) {
        // The item stays unreadable either way; the caller learns that the stored account is gone.
    }
    throw ModAccountClientError(ModAccountClientError::Kind::secureStorage);
}

QCoro::Task<std::optional<ModAccountSession>> ModAccountSessionVault::accountOf(std::shared_ptr<State> state)
{
    const PlatformAsync::AsyncLock::Guard guard = co_await state->lock.lock();
    // Errors from the first load propagate to this caller unchanged.
    co_await loadIfNeeded(state);
    co_return std::optional<ModAccountSession>(state->cached);
}

QCoro::Task<std::optional<QZBackendSessionSnapshot>> ModAccountSessionVault::backendSessionOf(
    std::shared_ptr<State> state)
{
    const PlatformAsync::AsyncLock::Guard guard = co_await state->lock.lock();
    // Both load errors are turned into "no session", so the backend client simply sends no
    // credentials.
    try {
        co_await loadIfNeeded(state);
    } catch (const QZSecureStorageError &) {
        co_return std::nullopt;
    } catch (const ModAccountClientError &) {
        co_return std::nullopt;
    }
    if (!state->cached)
        co_return std::nullopt;
    co_return QZBackendSessionSnapshot{state->cached->accountNo, state->cached->appAccountSession};
}

QCoro::Task<void> ModAccountSessionVault::saveTo(std::shared_ptr<State> state, ModAccountSession session)
{
    // Encoded before the lock is taken, because encoding needs no shared state.
    const QByteArray bytes = encodeStoredAccount(session);
    const PlatformAsync::AsyncLock::Guard guard = co_await state->lock.lock();
    // If the write throws, the function stops here, leaving the marker, the cache and didLoad
    // unchanged.
    QCoro::Task<void> write = state->store->write(bytes, itemKey);
    co_await std::move(write);
    // The item holds a session the user has not ended.
    unmarkSessionEnded(state->endedSessionMarker);
    state->cached = std::move(session);
    // Marking the cache as loaded means a later account() returns the saved session without
    // reading the store.
    state->didLoad = true;
}

QCoro::Task<void> ModAccountSessionVault::clearIn(std::shared_ptr<State> state)
{
    const PlatformAsync::AsyncLock::Guard guard = co_await state->lock.lock();
    // Forgotten before the removal: whatever the keychain does, no later request may carry these credentials.
    state->cached.reset();
    state->didLoad = true;
    try {
        QCoro::Task<void> removal = state->store->remove(itemKey);
        co_await std::move(removal);
    } catch (const QZSecureStorageError &) {
        // The marker is written before rethrowing, so a later process removes the item before it
        // would restore it.
        markSessionEnded(state->endedSessionMarker);
        throw;
    }
    unmarkSessionEnded(state->endedSessionMarker);
}

QCoro::Task<void> ModAccountSessionVault::ensureUsableIn(std::shared_ptr<State> state)
{
    // Takes the lock like every other operation, so the probe cannot interleave with a save or
    // clear that is still running.
    const PlatformAsync::AsyncLock::Guard guard = co_await state->lock.lock();
    bool usable = true;
    try {
        // The bytes are discarded; only whether the read throws matters, and neither the cache nor
        // didLoad is touched.
        QCoro::Task<std::optional<QByteArray>> read = state->store->read(itemKey);
        co_await std::move(read);
    } catch (const QZSecureStorageError &) {
        usable = false;
    }
    if (!usable)
        throw ModAccountClientError(ModAccountClientError::Kind::secureStorage);
}
