/*
 * Reads and updates small JSON-object store files shared between processes. read treats a missing
 * file as empty and throws on one that is unreadable or damaged. update creates the folder and
 * holds an exclusive flock on a companion lock file for the whole read, change and write. It then
 * replaces the file atomically only when the result differs. The lock serializes writers only if
 * every writer goes through update.
 */
#include "WorkspaceFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/SystemError.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform::WorkspaceFiles {

namespace {

// Holds an exclusive advisory lock for its lifetime.
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        // flock waits until any other holder releases, and the lock ends when the destructor
        // closes the descriptor.
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) {
            // errno is captured before close can overwrite it.
            const QString reason = systemErrorText(errno);
            if (m_fd >= 0) {
                ::close(m_fd);
            }
            throw WorkspaceError(WorkspaceError::Kind::storeWriteFailed,
                                 QStringLiteral("cannot lock %1: %2").arg(path, reason));
        }
    }
    ~ExclusiveLock() { ::close(m_fd); }
    // A copy would close the same descriptor twice.
    ExclusiveLock(const ExclusiveLock &) = delete;
    ExclusiveLock &operator=(const ExclusiveLock &) = delete;

private:
    int m_fd;
};

} // namespace

QJsonObject read(const QString &path)
{
    QFile file(path);
    // A missing file is an empty object, so the first update starts from {}.
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw WorkspaceError(WorkspaceError::Kind::storeUnreadable,
                             QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw WorkspaceError(WorkspaceError::Kind::storeUnreadable,
                             QStringLiteral("%1 is damaged: %2").arg(path, error.errorString()));
    }
    return document.object();
}

void update(const QString &path, const std::function<QJsonObject(QJsonObject)> &change)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw WorkspaceError(WorkspaceError::Kind::storeWriteFailed,
                             QStringLiteral("cannot create the folder of %1").arg(path));
    }
    const ExclusiveLock lock(path + QStringLiteral(".lock"));
    // Reading under the lock means no other writer can change the file between this read and the
    // replace; a damaged file throws here, before anything is written.
    const QJsonObject current = read(path);
    const QJsonObject changed = change(current);
    // The exists check still writes a missing file even when the change returns the same empty
    // object.
    if (changed == current && QFile::exists(path)) {
        return; // nothing to replace: watchers of the folder see no change
    }
    try {
        writeFileAtomically(path, QJsonDocument(changed).toJson(QJsonDocument::Compact));
    } catch (const AtomicFileError &error) {
        throw WorkspaceError(WorkspaceError::Kind::storeWriteFailed, QString::fromUtf8(error.what()));
    }
}

} // namespace HostPlatform::WorkspaceFiles
