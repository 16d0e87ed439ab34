#pragma once

#include <BaseTime/QZDate.h>
#include <HostPlatform/PreferenceDomain.h>

#include <QByteArray>
#include <QString>

#include <optional>

// The last configuration the backend sent, as it was received, and when it arrived.
struct QZFeatureConfigRecord
{
    QByteArray payload;
    QZDate receivedAt;

    bool operator==(const QZFeatureConfigRecord &) const = default;
};

// Where the last configuration is kept between runs. Neither operation throws: a store that cannot be read holds
// nothing, and a record that cannot be written is lost (the backend sends it again with the next account answer).
class QZFeatureConfigStore
{
public:
    virtual ~QZFeatureConfigStore() = default;
    virtual std::optional<QZFeatureConfigRecord> load(const QString &storageKey) const = 0;
    virtual void save(const QString &storageKey, const QZFeatureConfigRecord &record) = 0;
};

// The record as a key of the application's user defaults: a dictionary of the payload's bytes and its arrival date.
class QZUserDefaultsFeatureConfigStore final : public QZFeatureConfigStore
{
public:
    explicit QZUserDefaultsFeatureConfigStore(HostPlatform::PreferenceDomain userDefaults);

    std::optional<QZFeatureConfigRecord> load(const QString &storageKey) const override;
    void save(const QString &storageKey, const QZFeatureConfigRecord &record) override;

private:
    HostPlatform::PreferenceDomain m_userDefaults;
};
