#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

class QDBusConnection;
class QDBusVariant;

// The desktop's settings portal ("org.freedesktop.portal.Settings" of "org.freedesktop.portal.Desktop") on one bus:
// reads a setting when asked and tells of every change the portal announces. Without the bus or a portal nothing is
// read and nothing heard. Main thread only.
class QZSettingsPortal final : public QObject
{
    Q_OBJECT

public:
    QZSettingsPortal(const QDBusConnection &bus, QObject *parent);

    // The setting's value, unwrapped from the portal's variants; none when the portal doesn't answer or lacks it.
    std::optional<QVariant> read(const QString &group, const QString &key) const;

Q_SIGNALS:
    void settingChanged(const QString &group, const QString &key, const QVariant &value);

private Q_SLOTS:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // The connection is named so that it can be found again; QDBusConnection stays out of this header.
    QString m_connectionName;
};
