#pragma once

#include <QObject>

#include <map>
#include <utility>

class QZDisplayOptions;
class QZSettingsPortal;

// Hands the desktop's accessibility settings to the display options, as its settings portal tells them: increased
// contrast from the portal's "org.freedesktop.appearance" "contrast" (1 asks for more) or GNOME's
// "org.gnome.desktop.a11y.interface" "high-contrast"; reduced motion from the portal's "reduced-motion" (1 asks for
// less) or GNOME's "org.gnome.desktop.interface" "enable-animations" turned off. Either source asking is enough. An
// option that no source states is left as the application (or a test) set it. Main thread only.
class QZDesktopDisplayOptions final : public QObject
{
    Q_OBJECT

public:
    // Reads the settings once, then follows the portal's changes.
    QZDesktopDisplayOptions(QZSettingsPortal &portal, QZDisplayOptions &options, QObject *parent);

private:
    using SettingKey = std::pair<QString, QString>;

    // Records what one setting asks for; false for a setting it doesn't know or a value it can't read.
    bool take(const QString &group, const QString &key, const QVariant &value);
    void apply();

    QZDisplayOptions &m_options;
    // What each setting the portal stated asks for.
    std::map<SettingKey, bool> m_asks;
};
