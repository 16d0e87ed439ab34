#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace CoreUITesting {

// The settings interface of the fake portal: answers reads from what the test stored, from a thread of its own.
class FakeSettingsService final
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    void store(const QString &group, const QString &key, const QVariant &value);

public Q_SLOTS:
    // As the portal's first version answers: the value in a variant in a variant; an unknown setting is an error.
    QDBusVariant Read(const QString &group, const QString &key);

private:
    QMutex m_mutex;
    QHash<QString, QVariant> m_values;
};

// A desktop settings portal of the test's own, on a bus daemon started for it alone and stopped with it: the kit's
// readers talk to it through `clientBus()`, never the session's bus. The service answers from its own thread, so
// that the kit's blocking reads on the main thread are answered.
class FakeSettingsPortal final
{
public:
    FakeSettingsPortal();
    ~FakeSettingsPortal();
    FakeSettingsPortal(const FakeSettingsPortal &) = delete;
    FakeSettingsPortal &operator=(const FakeSettingsPortal &) = delete;

    // Whether the bus and the portal on it are up; a test that needs them fails without.
    bool isRunning() const { return m_running; }
    QDBusConnection clientBus() const { return QDBusConnection(m_clientName); }

    // Stores the setting, answered to every later read.
    void set(const QString &group, const QString &key, const QVariant &value);
    // Stores the setting and announces the change, as the portal does when the user changes it.
    void change(const QString &group, const QString &key, const QVariant &value);

private:
    QTemporaryDir m_directory;
    QProcess m_daemon;
    QThread m_serviceThread;
    FakeSettingsService *m_service = nullptr;
    QString m_serviceName;
    QString m_clientName;
    bool m_running = false;
};

} // namespace CoreUITesting
