/*
 * Tracks the desktop's colour scheme through the settings portal. The constructor reads the
 * current value, then a connection keeps m_preferred in step and calls the callback only on a real
 * change.
 */
#include "DesktopColorScheme.h"

#include <CoreUI/Design/SettingsPortal.h>

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

} // namespace

// An absent setting becomes an invalid QVariant, whose toUInt fails, so the initial preference is
// nullopt.
QZDesktopColorScheme::QZDesktopColorScheme(QZSettingsPortal &portal, QObject *parent, std::function<void()> changed)
    : QObject(parent)
    , m_preferred(fromSetting(portal.read(appearanceGroup, colorSchemeKey).value_or(QVariant())))
    , m_changed(std::move(changed))
{
    connect(&portal, &QZSettingsPortal::settingChanged, this,
            [this](const QString &group, const QString &key, const QVariant &value) {
                if (group != appearanceGroup || key != colorSchemeKey)
                    return;
                const std::optional<CorvaneCoreUI::Appearance> preferred = fromSetting(value);
                // A repeated signal with the same meaning, such as 1 followed by 1, changes
                // nothing and does not call back.
                if (preferred == m_preferred)
                    return;
                m_preferred = preferred;
                if (m_changed)
                    m_changed();
            });
}

std::optional<CorvaneCoreUI::Appearance> QZDesktopColorScheme::fromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return CorvaneCoreUI::Appearance::dark;
    case 2:
        return CorvaneCoreUI::Appearance::light;
    default:
        // Any other number, such as 0 or 3, states no preference.
        return std::nullopt;
    }
}

std::optional<CorvaneCoreUI::Appearance> QZDesktopColorScheme::fromSetting(const QVariant &value)
{
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? fromPortalValue(scheme) : std::nullopt;
}
