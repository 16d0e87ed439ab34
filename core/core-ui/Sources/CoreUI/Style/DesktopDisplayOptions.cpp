/*
 * Maps desktop accessibility settings read through a settings portal onto the shared display
 * options. Each known (group, key) pair has a parser that turns its raw value into a yes, a no or
 * unreadable. The constructor reads every known setting, records what it asks in `m_asks`, then
 * applies. After that, each change signal records the new value and applies again, but only if the
 * value was recognised.
 */
#include "DesktopDisplayOptions.h"

#include <CoreUI/Design/SettingsPortal.h>
#include <CoreUI/Style/DisplayOptions.h>

#include <QVariant>

#include <optional>
#include <vector>

namespace {

enum class DisplayOption { increaseContrast, reduceMotion };

struct DesktopSetting
{
    QString group;
    QString key;
    DisplayOption option;
    // Whether the value asks for the option; none when it isn't of the setting's type.
    std::optional<bool> (*asks)(const QVariant &value);
};

// The value must convert to an unsigned integer; only exactly 1 asks, so 0 or 2 give false, and a
// failed conversion gives none.
std::optional<bool> portalValueIsOne(const QVariant &value)
{
    bool ok = false;
    const uint raw = value.toUInt(&ok);
    return ok ? std::optional(raw == 1) : std::nullopt;
}

std::optional<bool> switchIsOn(const QVariant &value)
{
    // Only a value that really has Bool type counts; a string such as "true" gives none.
    return value.typeId() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<bool> switchIsOff(const QVariant &value)
{
    const std::optional<bool> on = switchIsOn(value);
    return on ? std::optional(!*on) : std::nullopt;
}

const std::vector<DesktopSetting> &desktopSettings()
{
    static const std::vector<DesktopSetting> settings = {
        {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), DisplayOption::increaseContrast,
         portalValueIsOne},
        {QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"),
         DisplayOption::increaseContrast, switchIsOn},
        {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"), DisplayOption::reduceMotion,
         portalValueIsOne},
        {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
         DisplayOption::reduceMotion, switchIsOff},
    };
    return settings;
}

} // namespace

QZDesktopDisplayOptions::QZDesktopDisplayOptions(QZSettingsPortal &portal, QZDisplayOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    for (const DesktopSetting &setting : desktopSettings()) {
        // A setting the portal does not return stays out of `m_asks`, so it cannot turn an option
        // off.
        if (const std::optional<QVariant> value = portal.read(setting.group, setting.key))
            take(setting.group, setting.key, *value);
    }
    // Applied once after all the settings are read, so every source is combined before the options
    // change.
    apply();
    connect(&portal, &QZSettingsPortal::settingChanged, this,
            [this](const QString &group, const QString &key, const QVariant &value) {
                if (take(group, key, value))
                    apply();
            });
}

bool QZDesktopDisplayOptions::take(const QString &group, const QString &key, const QVariant &value)
{
    for (const DesktopSetting &setting : desktopSettings()) {
        if (setting.group != group || setting.key != key)
            continue;
        // An unreadable value returns before writing, so the last value recorded for that key
        // stays in force.
        const std::optional<bool> asks = setting.asks(value);
        if (!asks)
            return false;
        m_asks[{group, key}] = *asks;
        return true;
    }
    return false;
}

void QZDesktopDisplayOptions::apply()
{
    for (const DisplayOption option : {DisplayOption::increaseContrast, DisplayOption::reduceMotion}) {
        std::optional<bool> asked;
        for (const DesktopSetting &setting : desktopSettings()) {
            const auto stated = m_asks.find({setting.group, setting.key});
            if (setting.option == option && stated != m_asks.end())
                asked = asked.value_or(false) || stated->second;
        }
        // When no source for this option has been recorded, the option is left as it was.
        if (!asked)
            continue;
        if (option == DisplayOption::increaseContrast)
            m_options.setIncreaseContrast(*asked);
        else
            m_options.setReduceMotion(*asked);
    }
}
