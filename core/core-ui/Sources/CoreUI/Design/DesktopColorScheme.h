#pragma once

#include <QObject>

#include <CoreUI/Design/DynamicColor.h>

#include <functional>
#include <optional>

class QZSettingsPortal;

// The desktop's preferred colour scheme, as its settings portal tells it ("org.freedesktop.appearance"
// "color-scheme": 1 prefers dark, 2 prefers light, 0 states no preference). Without a portal there is none. Main
// thread only.
class QZDesktopColorScheme final : public QObject
{
    Q_OBJECT

public:
    // Reads the scheme once and follows the portal's changes, calling `changed` after each.
    QZDesktopColorScheme(QZSettingsPortal &portal, QObject *parent, std::function<void()> changed);

    // The appearance the desktop prefers, if it states one.
    std::optional<CorvaneCoreUI::Appearance> preferred() const { return m_preferred; }

    // The portal's value read as an appearance.
    static std::optional<CorvaneCoreUI::Appearance> fromPortalValue(uint value);

private:
    static std::optional<CorvaneCoreUI::Appearance> fromSetting(const QVariant &value);

    std::optional<CorvaneCoreUI::Appearance> m_preferred;
    std::function<void()> m_changed;
};
