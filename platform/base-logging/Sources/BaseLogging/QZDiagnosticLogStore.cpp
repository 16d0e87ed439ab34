/*
 * A diagnostic sink that writes each event as one escaped text line to files named by their UTC
 * start time and a sequence number in one folder. When the open file reaches a quarter of the size
 * cap, it is closed and the folder is pruned; the next event opens a new file. Pruning deletes
 * files older than the retention period, and then the oldest files while the total exceeds the
 * cap, never the open file. recentFiles reads back the newest bytes of recent files within a byte
 * budget. One mutex covers the open file and the folder work, and openNewFile and prune run with
 * it held.
 */
#include "QZDiagnosticLogStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file is named prefix, stamp, "-", four-digit sequence, suffix; logFiles finds files by prefix
// and suffix alone.
const QString filePrefix = QStringLiteral("diagnostics-");
const QString fileSuffix = QStringLiteral(".log");

const char *levelName(QZDiagnosticLevel level)
{
    switch (level) {
    case QZDiagnosticLevel::trace:
        return "trace";
    case QZDiagnosticLevel::progress:
        return "progress";
    case QZDiagnosticLevel::degraded:
        return "degraded";
    case QZDiagnosticLevel::failure:
        return "failure";
    }
    // Reached only for a value that is none of the enumerators.
    return "unknown";
}

// One line per event, whatever the texts hold.
QByteArray escaped(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Backslashes are doubled first, so the backslashes added for newlines are not doubled again;
    // a newline becomes the two characters "\n".
    bytes.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r");
    return bytes;
}

// Names sort in the order the files were begun.
QFileInfoList logFiles(const QString &directory)
{
    // Name order is start order because the stamp and the sequence are zero-padded with fixed
    // widths; links are left out.
    return QDir(directory).entryInfoList({filePrefix + QLatin1Char('*') + fileSuffix}, QDir::Files | QDir::NoSymLinks,
                                         QDir::Name);
}

// The newest `budget` bytes of a log file, cut at a line start. Anyone can put things in the folder: a link (to a
// device that reads without end, or to someone's private file) or a pipe is not read at all.
std::optional<QByteArray> newestLogBytes(const QString &path, qint64 budget)
{
    // O_NOFOLLOW makes opening a link fail, and O_NONBLOCK keeps opening a pipe from waiting for a
    // writer.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status
    {
    };
    // The type is checked on the descriptor already open, so a path swapped after opening cannot
    // pass a different file.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return std::nullopt;
    }
    // With a size of 1000 and a budget of 300, reading starts at 700 and takes 300 bytes; a file
    // within the budget is read from 0.
    const qint64 start = std::max<qint64>(0, qint64(status.st_size) - budget);
    QByteArray bytes(qsizetype(qint64(status.st_size) - start), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        // pread reads at an absolute offset. An interrupted read is retried, and an error or end
        // of file stops with what was read so far.
        const ssize_t read = ::pread(descriptor, bytes.data() + filled, size_t(bytes.size() - filled), start + filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        filled += read;
    }
    ::close(descriptor);
    // A file that shrank after fstat leaves fewer bytes than sized, so the unread tail is cut off.
    bytes.truncate(filled);
    // A read that starts mid-file drops everything up to the first newline, so no partial line is
    // returned. With no newline at all, an empty result is returned, not nullopt.
    if (start > 0) {
        const qsizetype lineStart = bytes.indexOf('\n');
        bytes = lineStart < 0 ? QByteArray() : bytes.sliced(lineStart + 1);
    }
    return bytes;
}

} // namespace

QZDiagnosticLogStore::QZDiagnosticLogStore(QZDiagnosticLogConfiguration configuration, Clock now)
    : m_configuration(std::move(configuration))
    , m_now(std::move(now))
{
    // Throws when no folder is configured or it cannot be made, so a store never exists without
    // its folder.
    if (m_configuration.directory.isEmpty() || !QDir().mkpath(m_configuration.directory))
        throw QZDiagnosticLogStoreError("the diagnostic log folder cannot be made");
    // prune expects the mutex held.
    QMutexLocker lock(&m_mutex);
    prune();
}

QByteArray QZDiagnosticLogStore::line(const QZDiagnosticEvent &event)
{
    // The line begins with the event's UTC time with milliseconds, then the level, category and
    // name. Fields follow in the map's key order.
    QByteArray line = BaseTime::toQDateTime(event.date).toUTC().toString(Qt::ISODateWithMs).toUtf8();
    line += ' ';
    line += levelName(event.level);
    line += ' ' + escaped(event.category) + ' ' + escaped(event.name);
    if (event.operationID)
        line += " operation=" + escaped(*event.operationID);
    for (auto field = event.fields.cbegin(); field != event.fields.cend(); ++field)
        line += ' ' + escaped(field.key()) + '=' + escaped(field.value().toText());
    return line;
}

void QZDiagnosticLogStore::receive(const QZDiagnosticEvent &event)
{
    // The line is built before locking, so the locked part only writes.
    const QByteArray text = line(event) + '\n';
    QMutexLocker lock(&m_mutex);
    // The file is opened on the first event and again on the first event after each rotation.
    if (!m_file.isOpen())
        openNewFile();
    // A full disk loses the line; recording never fails.
    m_file.write(text);
    m_file.flush();
    // With a cap of 8 MB, a file is closed once it holds 2 MB.
    if (m_file.size() >= m_configuration.sizeCap / 4) {
        m_file.close();
        // The open file is already closed, so prune may also delete the file just finished, but
        // only after the older ones, and only while the total still exceeds the cap.
        prune();
    }
}

void QZDiagnosticLogStore::openNewFile()
{
    // The name uses the injected clock, so a store built with a fixed clock gives predictable
    // names.
    const QString stamp = BaseTime::toQDateTime(m_now()).toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QDir directory(m_configuration.directory);
    // A sequence number tells files begun in one millisecond apart and keeps them in order, also after older ones
    // were deleted.
    const QString begun = filePrefix + stamp + QLatin1Char('-');
    const QFileInfoList existing = logFiles(m_configuration.directory);
    int sequence = 0;
    // Only the newest file by name is checked. If it began in the same millisecond, a sequence of
    // "0003" makes the new one 4; otherwise the sequence starts at 0.
    if (!existing.isEmpty() && existing.last().fileName().startsWith(begun))
        sequence = existing.last().completeBaseName().sliced(begun.size()).toInt() + 1;
    // Zero-padded to four digits so the sequence sorts correctly within one stamp.
    const QString name = begun + QStringLiteral("%1").arg(sequence, 4, 10, QLatin1Char('0')) + fileSuffix;
    m_file.setFileName(directory.filePath(name));
    (void)m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void QZDiagnosticLogStore::prune()
{
    // Files last modified before now minus the retention period are deleted whatever the total
    // size.
    const QDateTime oldest = BaseTime::toQDateTime(m_now() - m_configuration.retention);
    const QString current = m_file.isOpen() ? QFileInfo(m_file).fileName() : QString();
    QFileInfoList files = logFiles(m_configuration.directory);
    qint64 total = 0;
    for (const QFileInfo &file : files)
        total += file.size();
    // Files come oldest first, so while the total is over the cap the oldest go first; a size is
    // subtracted only when its removal succeeded.
    for (const QFileInfo &file : files) {
        if (file.fileName() == current)
            continue;
        if (file.lastModified() < oldest || total > m_configuration.sizeCap) {
            if (QFile::remove(file.filePath()))
                total -= file.size();
        }
    }
}

QList<QZDiagnosticLogFile> QZDiagnosticLogStore::recentFiles(std::chrono::seconds interval, qint64 maximumBytes) const
{
    // Walks the files newest first. Each file read uses up part of the shared budget, and the walk
    // stops once the budget is spent.
    const QDateTime since = BaseTime::toQDateTime(m_now() - interval);
    QMutexLocker lock(&m_mutex);
    QList<QZDiagnosticLogFile> found;
    qint64 budget = maximumBytes;
    const QFileInfoList files = logFiles(m_configuration.directory);
    for (auto info = files.crbegin(); info != files.crend() && budget > 0; ++info) {
        if (info->lastModified() < since)
            continue;
        // Files that cannot be read, such as links or pipes, are skipped without using any of the
        // budget.
        if (std::optional<QByteArray> contents = newestLogBytes(info->filePath(), budget)) {
            budget -= contents->size();
            // Prepending makes the result list run from oldest to newest.
            found.prepend({info->fileName(), std::move(*contents)});
        }
    }
    return found;
}

std::shared_ptr<QZDiagnosticLogStore> QZDiagnosticRuntime::install(const QZDiagnosticLogConfiguration &configuration)
{
    // If construction throws, the exception leaves before any sink is installed.
    auto store = std::make_shared<QZDiagnosticLogStore>(configuration);
    installSink(store);
    return store;
}
