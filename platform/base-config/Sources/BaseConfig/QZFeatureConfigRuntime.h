#pragma once

#include <BaseConfig/QZFeatureConfigStore.h>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A key the application reads from the feature configuration, with the value it has until the backend says otherwise.
struct QZFeatureConfigKey
{
    QString name;
    QJsonValue defaultValue;
};

// The values of the registered keys: the backend's where the last configuration it sent names them, else the defaults.
struct QZFeatureConfiguration
{
    QHash<QString, QJsonValue> values;
    // When the configuration behind the values arrived; none while only defaults are known.
    std::optional<QZDate> receivedAt;

    // Undefined for a key that was not registered.
    QJsonValue value(const QString &name) const { return values.value(name, QJsonValue(QJsonValue::Undefined)); }
};

// Keeps the feature configuration that arrives with the account's answers and resolves the registered keys from it.
// The work is one small read or write of the user defaults, so each operation finishes where it is awaited; the lock
// lets the account client hand over a payload from its own thread while the host resolves.
class QZFeatureConfigRuntime
{
public:
    using Clock = std::function<QZDate()>;

    // Real configurations are a few hundred bytes; one past this is refused before anything is written, since it is
    // kept in the application's user defaults and would crowd out every setting there.
    static constexpr qsizetype maximumPayloadBytes = 64 * 1024;

    // The cache scope separates configurations kept for the same application, e.g. per backend.
    QZFeatureConfigRuntime(QString appID, QList<QZFeatureConfigKey> keys, std::optional<QString> cacheScope,
                           std::shared_ptr<QZFeatureConfigStore> store, Clock clock);

    QCoro::Task<QZFeatureConfiguration> resolve();
    // A payload that is no JSON object or larger than maximumPayloadBytes is not kept: the configuration kept before
    // it stays in force.
    QCoro::Task<void> receivePayload(std::optional<QByteArray> payload);
    // The backend could not be asked: what was kept stays in force.
    QCoro::Task<void> receiveNetworkFailure();

    QString storageKey() const { return m_storageKey; }

private:
    QZFeatureConfiguration resolveNow() const;
    void keep(std::optional<QByteArray> payload);

    QList<QZFeatureConfigKey> m_keys;
    QString m_storageKey;
    std::shared_ptr<QZFeatureConfigStore> m_store;
    Clock m_clock;
    mutable std::mutex m_lock;
};
