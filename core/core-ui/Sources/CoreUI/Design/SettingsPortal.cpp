#include "SettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
// The portal answers at once or not at all; the window must not wait on a missing one.
constexpr int portalTimeoutMilliseconds = 250;

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

QZSettingsPortal::QZSettingsPortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_connectionName(bus.name())
{
    // The bus matches a signal to the slot by the slot's argument types, which must be known to Qt when connecting;
    // until a variant has been read, this one is not, and every change would be dropped.
    qRegisterMetaType<QDBusVariant>();
    QDBusConnection(bus).connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                                 SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

std::optional<QVariant> QZSettingsPortal::read(const QString &group, const QString &key) const
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << group << key;
    const QDBusMessage reply = bus.call(read, QDBus::Block, portalTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrapped(reply.arguments().first());
}

void QZSettingsPortal::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    Q_EMIT settingChanged(group, key, unwrapped(value.variant()));
}
