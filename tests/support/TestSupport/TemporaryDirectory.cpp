/*
 * Creates a berthix-test-XXXXXX folder under the system temporary path and records a non-fatal
 * test failure when it cannot. createFile and createDirectory resolve relative paths inside that
 * folder and create any missing parent folders first.
 */
#include "TemporaryDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BerthixTesting {

TemporaryDirectory::TemporaryDirectory()
    : m_dir(QDir::tempPath() + QStringLiteral("/berthix-test-XXXXXX"))
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary directory: " << m_dir.errorString().toStdString();
}

QString TemporaryDirectory::createFile(const QString &relative, const QByteArray &data, const QDateTime &modified) const
{
    const QString absolute = filePath(relative);
    // Creating the parent folders first lets a path such as a/b/c.txt work in an empty directory.
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    QFile file(absolute);
    // Flushed before the time is set: a later flush would stamp the file with the present again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        ADD_FAILURE() << "cannot write " << absolute.toStdString();
        // The path is still returned after a failed write; the failure is recorded without ending
        // the test.
        return absolute;
    }
    // An invalid (default) time leaves the file stamped with the moment it was written.
    if (modified.isValid())
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    return absolute;
}

QString TemporaryDirectory::createDirectory(const QString &relative) const
{
    const QString absolute = filePath(relative);
    QDir().mkpath(absolute);
    return absolute;
}

} // namespace BerthixTesting
