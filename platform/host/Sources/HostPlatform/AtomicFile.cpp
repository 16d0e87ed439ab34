#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace HostPlatform {

AtomicFileError::AtomicFileError(const QString &path, const QString &detail)
    : std::runtime_error(QString(path + QStringLiteral(": ") + detail).toStdString())
    , m_path(path)
    , m_detail(detail)
{
}

namespace {

void syncDirectory(const QString &directory)
{
    const int descriptor = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        throw AtomicFileError(directory, QString::fromLocal8Bit(std::strerror(errno)));
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
        throw AtomicFileError(directory, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes a temporary file, flushes it to disk and renames it over the target on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AtomicFileError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw AtomicFileError(path, error);
    }
    if (!file.commit())
        throw AtomicFileError(path, file.errorString());
    syncDirectory(QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath());
}

} // namespace HostPlatform
