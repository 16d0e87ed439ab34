/*
 * Keeps cached answers for the whole process in one hash behind one mutex, reached through store()
 * so that every caller shares the same map. Each entry is keyed by its namespace, account, method,
 * path and query, and also keeps its namespace and account as separate fields, so removal can
 * match on them without taking the key apart. lookup copies a snapshot out under the lock. store
 * replaces any entry with the same key and stamps it with the current time. All three remove
 * functions go through removeWhere, which filters the map under the same lock.
 */
#include "QZCMSResponseCache.h"

#include <QHash>
#include <QMutex>

namespace QZCMSResponseCache {

namespace {

struct Entry
{
    QString cacheNamespace;
    QString accountNo;
    QZCMSResponseSnapshot snapshot;
};

struct Store
{
    QMutex mutex;
    QHash<QString, Entry> entries;
};

Store &store()
{
    // A function-local static is built once, on first use, and C++ makes that first construction
    // thread-safe, so the first callers from several threads still share one store.
    static Store shared;
    return shared;
}

QString keyOf(const QString &accountNo, const QZCMSRequest &request)
{
    // Namespace "test.cache", account "2002" and a POST to "/v1/app-login/user_order" with no
    // query give "test.cache\n2002\nPOST /v1/app-login/user_order". Every method other than post
    // is keyed as GET, and the body never enters the key.
    QString key = request.cachePolicy.cacheNamespace + QLatin1Char('\n') + accountNo + QLatin1Char('\n')
                  + (request.method == QZHTTPMethod::post ? QStringLiteral("POST ") : QStringLiteral("GET "))
                  + request.path;
    // Each query pair adds a "\nkey=value" line, in the query container's iteration order.
    for (auto it = request.query.cbegin(); it != request.query.cend(); ++it)
        key += QLatin1Char('\n') + it.key() + QLatin1Char('=') + it.value();
    return key;
}

template<typename Predicate>
void removeWhere(Predicate predicate)
{
    Store &cache = store();
    const QMutexLocker locker(&cache.mutex);
    cache.entries.removeIf([&](const auto &item) { return predicate(item.value()); });
}

} // namespace

std::optional<QZCMSResponseSnapshot> lookup(const QString &accountNo, const QZCMSRequest &request)
{
    Store &cache = store();
    const QMutexLocker locker(&cache.mutex);
    const auto found = cache.entries.constFind(keyOf(accountNo, request));
    if (found == cache.entries.cend())
        return std::nullopt;
    return found->snapshot;
}

void store(const QString &accountNo, const QZCMSRequest &request, const QZHTTPResponse &response)
{
    Store &cache = store();
    const QMutexLocker locker(&cache.mutex);
    // A non-empty storedAt is what later makes source.isNetwork() false for this snapshot.
    cache.entries.insert(keyOf(accountNo, request),
                         Entry{request.cachePolicy.cacheNamespace, accountNo,
                               QZCMSResponseSnapshot{response, QZCMSResponseSource{BaseTime::now()}}});
}

void removeNamespace(const QString &accountNo, const QString &cacheNamespace)
{
    removeWhere(
        [&](const Entry &entry) { return entry.accountNo == accountNo && entry.cacheNamespace == cacheNamespace; });
}

void removeAccount(const QString &accountNo)
{
    removeWhere([&](const Entry &entry) { return entry.accountNo == accountNo; });
}

void removeAll()
{
    removeWhere([](const Entry &) { return true; });
}

} // namespace QZCMSResponseCache
