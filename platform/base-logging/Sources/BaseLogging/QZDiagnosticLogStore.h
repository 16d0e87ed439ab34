#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// Why the log store could not be installed.
class QZDiagnosticLogStoreError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where and for how long recorded events are kept on disk.
struct QZDiagnosticLogConfiguration
{
    QString directory;
    // Files last written longer ago are deleted.
    std::chrono::seconds retention{259'200};
    // The files together stay within this many bytes; the oldest go first.
    qint64 sizeCap = 20 * 1024 * 1024;

    bool operator==(const QZDiagnosticLogConfiguration &) const = default;
};

// One log file as read back for a package: its file name and its lines.
struct QZDiagnosticLogFile
{
    QString name;
    QByteArray contents;

    bool operator==(const QZDiagnosticLogFile &) const = default;
};

// Keeps every recorded event as one text line in files of a folder: a new file each time the current one reaches a
// quarter of the size cap, files past the retention or beyond the cap deleted, oldest first. Safe from any thread.
class QZDiagnosticLogStore final : public QZDiagnosticSink
{
public:
    using Clock = std::function<QZDate()>;

    // Throws QZDiagnosticLogStoreError when the folder cannot be made.
    explicit QZDiagnosticLogStore(QZDiagnosticLogConfiguration configuration, Clock now = BaseTime::now);

    void receive(const QZDiagnosticEvent &event) override;

    // The files written within `interval` before now, oldest first, with no more than `maximumBytes` of lines in all:
    // the newest lines are kept, a file cut at a line start. Only regular files are read, never through a link.
    QList<QZDiagnosticLogFile> recentFiles(std::chrono::seconds interval, qint64 maximumBytes) const;

    const QZDiagnosticLogConfiguration &configuration() const { return m_configuration; }

    // One event as the store writes it, without its line end.
    static QByteArray line(const QZDiagnosticEvent &event);

private:
    void openNewFile();
    void prune();

    const QZDiagnosticLogConfiguration m_configuration;
    const Clock m_now;
    mutable QMutex m_mutex;
    QFile m_file;
};

namespace QZDiagnosticRuntime {

// Makes the log store of the configuration and installs it as the process-wide recorder's sink. Throws
// QZDiagnosticLogStoreError.
std::shared_ptr<QZDiagnosticLogStore> install(const QZDiagnosticLogConfiguration &configuration);

} // namespace QZDiagnosticRuntime
