/*
 * Keeps the last feature configuration as one entry of the user defaults: a dictionary with the
 * payload's bytes under "payload" and its arrival date under "receivedAt". load returns a record
 * only when both parts are present with the right types. It turns a read error into none. save
 * replaces the whole entry and only logs a failed write, so no error from either reaches the
 * runtime.
 */
#include "QZFeatureConfigStore.h"

#include <HostPlatform/PropertyList.h>

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(storeCategory, "corvane.featureconfig")

const QString payloadKey = QStringLiteral("payload");
const QString receivedAtKey = QStringLiteral("receivedAt");

} // namespace

QZUserDefaultsFeatureConfigStore::QZUserDefaultsFeatureConfigStore(HostPlatform::PreferenceDomain userDefaults)
    : m_userDefaults(std::move(userDefaults))
{
}

std::optional<QZFeatureConfigRecord> QZUserDefaultsFeatureConfigStore::load(const QString &storageKey) const
{
    try {
        const HostPlatform::PropertyListDictionary defaults = m_userDefaults.read();
        const HostPlatform::PropertyList *stored = defaults.value(storageKey);
        const HostPlatform::PropertyListDictionary *record = stored ? stored->asDictionary() : nullptr;
        if (!record)
            return std::nullopt;
        const HostPlatform::PropertyList *payload = record->value(payloadKey);
        const HostPlatform::PropertyList *receivedAt = record->value(receivedAtKey);
        // A value of the wrong type counts as a missing one, so an entry in another shape reads as
        // nothing kept rather than as half a record.
        if (!payload || !receivedAt || !payload->asData() || !receivedAt->asDate())
            return std::nullopt;
        return QZFeatureConfigRecord{*payload->asData(), *receivedAt->asDate()};
    } catch (const HostPlatform::PreferenceDomainError &error) {
        qCWarning(storeCategory) << "the kept feature configuration could not be read:" << error.detail();
        return std::nullopt;
    }
}

void QZUserDefaultsFeatureConfigStore::save(const QString &storageKey, const QZFeatureConfigRecord &record)
{
    HostPlatform::PropertyListDictionary entry;
    entry.set(payloadKey, HostPlatform::PropertyList::data(record.payload));
    entry.set(receivedAtKey, HostPlatform::PropertyList::date(record.receivedAt));
    try {
        // Each save overwrites the entry under the storage key, so a later record replaces an
        // earlier one.
        m_userDefaults.setValue(storageKey, HostPlatform::PropertyList(std::move(entry)));
    } catch (const HostPlatform::PreferenceDomainError &error) {
        qCWarning(storeCategory) << "the feature configuration could not be kept:" << error.detail();
    }
}
