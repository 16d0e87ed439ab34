/*
 * Runs a private dbus-daemon for one test and exports a fake desktop settings portal on it. The
 * constructor writes a bus configuration into a temporary folder, starts the daemon and reads its
 * address from the daemon's first output line. It then opens a service connection and a client
 * connection, each under a name unique in the process, and registers a FakeSettingsService that
 * runs on a thread of its own. Any failing step returns early and leaves isRunning() false. The
 * destructor disconnects both connections, stops the service thread and ends the daemon.
 */
#include "FakeSettingsPortal.h"

#include <QDBusMessage>
#include <QFile>

#include <TestSupport/Patience.h>

namespace CoreUITesting {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A session bus that listens in the test's folder, lets every name be owned and activates no service of the machine.
constexpr char busConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Group and key are joined with a line break, so a pair can't collide with another unless one of
// them contains one.
QString settingName(const QString &group, const QString &key)
{
    return group + u'\n' + key;
}

// Connection names are process-wide in QDBusConnection, so each portal takes a fresh number to
// keep its names apart from those of other portals.
int nextPortalNumber()
{
    static int number = 0;
    return ++number;
}

} // namespace

void FakeSettingsService::store(const QString &group, const QString &key, const QVariant &value)
{
    // Tests store values from the main thread while reads are answered on the service thread, so
    // the lock guards both sides.
    const QMutexLocker locker(&m_mutex);
    m_values.insert(settingName(group, key), value);
}

QDBusVariant FakeSettingsService::Read(const QString &group, const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    const auto found = m_values.constFind(settingName(group, key));
    if (found == m_values.cend()) {
        // Once an error reply is sent, the value returned below is not used as the reply.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
        return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

FakeSettingsPortal::FakeSettingsPortal()
{
    const int number = nextPortalNumber();
    m_serviceName = QStringLiteral("fake-settings-portal-%1").arg(number);
    m_clientName = QStringLiteral("fake-settings-client-%1").arg(number);
    const QString configPath = m_directory.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    // If the configuration can't be written the daemon is never started and the portal stays not
    // running.
    if (!config.open(QIODevice::WriteOnly)
        || config.write(QString::fromLatin1(busConfiguration).arg(m_directory.path()).toUtf8()) < 0)
        return;
    config.close();
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configPath,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    const int patience = int(BerthixTesting::patience(std::chrono::seconds(10)).count());
    if (!m_daemon.waitForStarted(patience))
        return;
    // The loop waits until a whole line has come in, or until one wait for more output times out.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(patience)) {
    }
    const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (address.isEmpty())
        return;

    // Named connections stay registered under their name, so these locals may go out of scope and
    // the connections remain reachable by name.
    QDBusConnection service = QDBusConnection::connectToBus(address, m_serviceName);
    QDBusConnection client = QDBusConnection::connectToBus(address, m_clientName);
    m_service = new FakeSettingsService;
    // Once moved to the service thread the object takes its D-Bus calls there, and it is deleted
    // there when the thread finishes.
    m_service->moveToThread(&m_serviceThread);
    QObject::connect(&m_serviceThread, &QThread::finished, m_service, &QObject::deleteLater);
    m_serviceThread.start();
    // ExportAllSlots publishes Read, the only slot, at the portal's object path.
    m_running = service.isConnected() && client.isConnected()
                && service.registerObject(portalPath, m_service, QDBusConnection::ExportAllSlots)
                && service.registerService(portalService);
}

FakeSettingsPortal::~FakeSettingsPortal()
{
    // The connections are closed before the service thread stops, so no call reaches the service
    // while it is deleted.
    QDBusConnection::disconnectFromBus(m_clientName);
    QDBusConnection::disconnectFromBus(m_serviceName);
    m_serviceThread.quit();
    m_serviceThread.wait();
    // The daemon is ended only if it was started, since the constructor may have returned before
    // starting it.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(int(BerthixTesting::patience(std::chrono::seconds(10)).count()));
    }
}

void FakeSettingsPortal::set(const QString &group, const QString &key, const QVariant &value)
{
    // Without a service, because the constructor returned early, the value is dropped.
    if (m_service)
        m_service->store(group, key, value);
}

void FakeSettingsPortal::change(const QString &group, const QString &key, const QVariant &value)
{
    set(group, key, value);
    QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
    // The value travels wrapped in a D-Bus variant, as in the portal's own SettingChanged signal:
    // group, key, value.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    // The signal goes out from the service's connection, so it comes from the portal's bus name.
    QDBusConnection(m_serviceName).send(signal);
}

} // namespace CoreUITesting
