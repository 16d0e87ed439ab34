/*
 * Keeps a fetched feature configuration and resolves it against the declared keys' defaults. A
 * payload is kept only if it is within the size limit and parses as a JSON object. It is then
 * saved with the clock's time under a key built from appID and the optional scope. Resolving loads
 * that record and lays the stored values of declared keys over the defaults. The coroutine entry
 * points finish without suspending, and one mutex serialises the store's load and save.
 */
#include "QZFeatureConfigRuntime.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(runtimeCategory, "corvane.featureconfig")

std::optional<QJsonObject> objectOf(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// The storage key is the fixed prefix, then appID, then a dot and the scope if given: appID "x"
// with scope "y" ends in "x.y", without a scope just "x".
QZFeatureConfigRuntime::QZFeatureConfigRuntime(QString appID, QList<QZFeatureConfigKey> keys,
                                               std::optional<QString> cacheScope,
                                               std::shared_ptr<QZFeatureConfigStore> store, Clock clock)
    : m_keys(std::move(keys))
    , m_storageKey(QStringLiteral("corvane.featureconfig.") + appID
                   + (cacheScope ? QLatin1Char('.') + *cacheScope : QString()))
    , m_store(std::move(store))
    , m_clock(std::move(clock))
{
}

QCoro::Task<QZFeatureConfiguration> QZFeatureConfigRuntime::resolve()
{
    // The task completes with the synchronous result; nothing is awaited.
    co_return resolveNow();
}

QCoro::Task<void> QZFeatureConfigRuntime::receivePayload(std::optional<QByteArray> payload)
{
    keep(std::move(payload));
    co_return;
}

QCoro::Task<void> QZFeatureConfigRuntime::receiveNetworkFailure()
{
    qCInfo(runtimeCategory) << "the feature configuration could not be fetched; the kept one stays in force";
    co_return;
}

QZFeatureConfiguration QZFeatureConfigRuntime::resolveNow() const
{
    const std::lock_guard guard(m_lock);
    // Defaults come first. Only declared keys are taken from the stored object, so for keys a=1
    // and b=2 a stored {"a":5,"c":9} gives a=5 and b=2.
    QZFeatureConfiguration configuration;
    for (const QZFeatureConfigKey &key : m_keys)
        configuration.values.insert(key.name, key.defaultValue);
    const std::optional<QZFeatureConfigRecord> kept = m_store->load(m_storageKey);
    const std::optional<QJsonObject> object = kept ? objectOf(kept->payload) : std::nullopt;
    // With no record or an unreadable one, the defaults are returned and receivedAt stays unset.
    if (!object)
        return configuration;
    configuration.receivedAt = kept->receivedAt;
    for (const QZFeatureConfigKey &key : m_keys) {
        if (object->contains(key.name))
            configuration.values.insert(key.name, object->value(key.name));
    }
    return configuration;
}

void QZFeatureConfigRuntime::keep(std::optional<QByteArray> payload)
{
    // A missing payload leaves the kept record as it is.
    if (!payload)
        return;
    // An oversized or non-object payload is dropped and the earlier record stays in force.
    if (payload->size() > maximumPayloadBytes) {
        qCWarning(runtimeCategory) << "a feature configuration of" << payload->size() << "bytes was not kept";
        return;
    }
    if (!objectOf(*payload)) {
        qCWarning(runtimeCategory) << "a feature configuration that is no JSON object was not kept";
        return;
    }
    // The lock is taken only after validation, so it covers just the save against a concurrent
    // load.
    const std::lock_guard guard(m_lock);
    m_store->save(m_storageKey, QZFeatureConfigRecord{std::move(*payload), m_clock()});
}
