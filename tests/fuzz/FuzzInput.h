#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// What the fuzz targets share: the input as bytes, and one folder of this process's own for the readers that take a
// path, removed when the process ends.
namespace FuzzInput {

inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline const QString &scratchFolder()
{
    static const QTemporaryDir folder;
    static const QString path = folder.path();
    if (path.isEmpty())
        std::abort();
    return path;
}

// Empties the scratch folder, then writes the input at `path` inside it, so that nothing a reader sets aside (a
// damaged file moved beside its original) piles up from one input to the next. A failed write is the harness's
// fault and ends the run.
inline void replaceScratchFile(const QString &path, const QByteArray &bytes)
{
    QDir folder(scratchFolder());
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString entryPath = folder.filePath(entry);
        if (QFileInfo(entryPath).isDir() ? !QDir(entryPath).removeRecursively() : !QFile::remove(entryPath))
            std::abort();
    }
    QFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace FuzzInput
