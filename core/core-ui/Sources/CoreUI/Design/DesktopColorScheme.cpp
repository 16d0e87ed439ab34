#include "DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The portal answers at once or not at all; the window must not wait on a missing one.
constexpr int portalTimeoutMilliseconds = 250;

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

QZDesktopColorScheme::QZDesktopColorScheme(QObject *parent, std::function<void()> changed)
    : QObject(parent)
    , m_changed(std::move(changed))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    const QDBusMessage reply = bus.call(read, QDBus::Block, portalTimeoutMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        bool ok = false;
        const uint value = unwrapped(reply.arguments().first()).toUInt(&ok);
        if (ok)
            m_preferred = fromPortalValue(value);
    }
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

std::optional<CorvaneCoreUI::Appearance> QZDesktopColorScheme::fromPortalValue(uint value)
{
    switch (value) {
    case 1:
        return CorvaneCoreUI::Appearance::dark;
    case 2:
        return CorvaneCoreUI::Appearance::light;
    default:
        return std::nullopt;
    }
}

void QZDesktopColorScheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    bool ok = false;
    const uint scheme = unwrapped(value.variant()).toUInt(&ok);
    const std::optional<CorvaneCoreUI::Appearance> preferred = ok ? fromPortalValue(scheme) : std::nullopt;
    if (preferred == m_preferred)
        return;
    m_preferred = preferred;
    if (m_changed)
        m_changed();
}
