/*
 * Reads the user's analytics switch from a preference domain every time it is asked, rather than
 * caching it. A missing key, a value in no recognised form and a domain that fails to read all
 * come out as off, and a failed read is also logged as a warning.
 */
#include "QZAnalyticsPreferenceStore.h"

#include <HostPlatform/PropertyList.h>

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(preferenceCategory, "corvane.analytics")

// The forms a user-defaults yes-or-no takes: a Boolean, a number, or the texts the defaults tool writes.
bool readsAsYes(const HostPlatform::PropertyList &value)
{
    // The forms are tried in order: Boolean, then integer, then text. The first form the value
    // holds decides, so a Boolean false returns at once and never reaches the text check.
    if (const std::optional<bool> flag = value.asBoolean())
        return *flag;
    if (const std::optional<std::int64_t> number = value.asInteger())
        return *number != 0;
    if (const std::optional<QString> text = value.asText()) {
        const QString word = text->trimmed();
        // The text is trimmed, then compared without case for yes and true, and exactly for 1. So
        // " YES " and " 1 " read as on, while "no" and "2" read as off.
        return word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
               || word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || word == QLatin1String("1");
    }
    // Any other form, such as a date, reads as off.
    return false;
}

} // namespace

QZUserDefaultsAnalyticsPreferenceStore::QZUserDefaultsAnalyticsPreferenceStore(
    HostPlatform::PreferenceDomain userDefaults, QString key)
    : m_userDefaults(std::move(userDefaults))
    , m_key(std::move(key))
{
}

bool QZUserDefaultsAnalyticsPreferenceStore::isEnabled() const
{
    try {
        // The whole domain is read again on each call, so a change to the switch counts from the
        // next call on.
        const HostPlatform::PropertyListDictionary defaults = m_userDefaults.read();
        const HostPlatform::PropertyList *value = defaults.value(m_key);
        return value && readsAsYes(*value);
    } catch (const HostPlatform::PreferenceDomainError &error) {
        qCWarning(preferenceCategory) << "the analytics switch could not be read; analytics stay off:"
                                      << error.detail();
        return false;
    }
}
