/*
 * Sets up crash capture for the whole process. install claims the once-per-process flag, makes the
 * folder and reads the reports earlier runs left there. It then creates this run's empty report
 * file and hands its descriptor to the signal handler. The runtime keeps the file's path, which is
 * empty when capture could not start. The destructor undoes install: it deletes the file unless a
 * report went into it, and it clears the flag so a later install can succeed.
 */
#include "QZCrashCaptureRuntime.h"

#include "CrashSignalHandler.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

std::atomic<bool> installed{false};

const QString reportPrefix = QStringLiteral("crash-");
const QString reportSuffix = QStringLiteral(".txt");

// The process that wrote a report file, from its name "crash-<pid>-<milliseconds>.txt".
qint64 writerOf(const QString &fileName)
{
    // For "crash-1234-5678.txt": cutting the suffix and prefix leaves "1234-5678", which splits
    // into two parts and gives 1234. Any other shape gives 0, which counts as not running.
    const QStringList parts = fileName.chopped(reportSuffix.size()).mid(reportPrefix.size()).split(u'-');
    return parts.size() == 2 ? parts.front().toLongLong() : 0;
}

bool isRunning(qint64 pid)
{
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Non-empty files are reports; an empty one is what a run left that ended without a crash, unless that run still
// goes on and may yet write it.
QList<QZCrashReport> collectReports(const QDir &directory)
{
    QList<QZCrashReport> reports;
    const QFileInfoList files =
        directory.entryInfoList({reportPrefix + u'*' + reportSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &file : files) {
        if (file.size() == 0) {
            if (!isRunning(writerOf(file.fileName())))
                QFile::remove(file.filePath());
            continue;
        }
        QFile report(file.filePath());
        if (report.open(QIODevice::ReadOnly))
            reports.append({file.filePath(), QString::fromUtf8(report.read(1024 * 1024))});
    }
    return reports;
}

} // namespace

std::shared_ptr<QZCrashCaptureRuntime> QZCrashCaptureRuntime::install(const QString &reportDirectory)
{
    if (installed.exchange(true))
        throw std::logic_error("QZCrashCaptureRuntime: crash capture is installed once per process");
    QDir directory(reportDirectory);
    if (!directory.mkpath(QStringLiteral(".")))
        return std::make_shared<QZCrashCaptureRuntime>(Passkey{}, reportDirectory, QList<QZCrashReport>(), QString());
    QList<QZCrashReport> pending = collectReports(directory);

    const QString path = directory.filePath(reportPrefix + QString::number(::getpid()) + u'-'
                                            + QString::number(QDateTime::currentMSecsSinceEpoch()) + reportSuffix);
    // O_EXCL refuses a file that already exists, and O_CLOEXEC keeps the descriptor out of
    // programs this process starts. Mode 0600 gives read and write to the owner only.
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return std::make_shared<QZCrashCaptureRuntime>(Passkey{}, reportDirectory, std::move(pending), QString());
    BaseCrash::SignalHandler::install(file);
    return std::make_shared<QZCrashCaptureRuntime>(Passkey{}, reportDirectory, std::move(pending), path);
}

QZCrashCaptureRuntime::QZCrashCaptureRuntime(Passkey, QString reportDirectory, QList<QZCrashReport> pendingReports,
                                             QString reportPath)
    : m_reportDirectory(std::move(reportDirectory))
    , m_pendingReports(std::move(pendingReports))
    , m_reportPath(std::move(reportPath))
{
}

QZCrashCaptureRuntime::~QZCrashCaptureRuntime()
{
    if (isCapturing()) {
        BaseCrash::SignalHandler::remove();
        if (!BaseCrash::SignalHandler::hasWrittenReport())
            QFile::remove(m_reportPath);
    }
    BaseCrash::SignalHandler::publishAccount(nullptr, 0);
    // Cleared last, after the handlers are gone, so another install in the same process can start
    // afresh.
    installed = false;
}

void QZCrashCaptureRuntime::updateAccountNo(const std::optional<QString> &accountNo)
{
    if (!accountNo) {
        BaseCrash::SignalHandler::publishAccount(nullptr, 0);
        return;
    }
    QByteArray printable;
    for (const QChar character : *accountNo) {
        // Keeps only code points 0x20 to 0x7e, so "A-1042" passes whole and any control or
        // non-ASCII character is dropped. publishAccount then caps the length.
        if (character.unicode() >= 0x20 && character.unicode() < 0x7f)
            printable.append(static_cast<char>(character.unicode()));
    }
    BaseCrash::SignalHandler::publishAccount(printable.constData(), static_cast<std::size_t>(printable.size()));
}

std::optional<QString> QZCrashCaptureRuntime::accountNo() const
{
    const std::optional<std::string_view> published = BaseCrash::SignalHandler::publishedAccount();
    if (!published)
        return std::nullopt;
    return QString::fromLatin1(published->data(), static_cast<qsizetype>(published->size()));
}
