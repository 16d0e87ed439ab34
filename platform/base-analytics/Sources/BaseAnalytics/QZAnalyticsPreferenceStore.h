#pragma once

#include <HostPlatform/PreferenceDomain.h>

#include <QLatin1String>
#include <QString>

// The user's switch for keeping product usage data.
class QZAnalyticsPreferenceStore
{
public:
    virtual ~QZAnalyticsPreferenceStore() = default;
    // May block on a file: sinks ask from their own thread. Never throws; anything unclear reads as off.
    virtual bool isEnabled() const = 0;
};

// The switch as the application's user defaults hold it: a key of its preference domain. A missing key, a domain that
// cannot be read and a value that is no yes-or-no all read as off, so nothing is kept that the user did not allow.
class QZUserDefaultsAnalyticsPreferenceStore final : public QZAnalyticsPreferenceStore
{
public:
    static constexpr QLatin1String defaultKey{"corvane.analytics.enabled"};

    QZUserDefaultsAnalyticsPreferenceStore(HostPlatform::PreferenceDomain userDefaults, QString key);

    bool isEnabled() const override;

private:
    HostPlatform::PreferenceDomain m_userDefaults;
    QString m_key;
};
