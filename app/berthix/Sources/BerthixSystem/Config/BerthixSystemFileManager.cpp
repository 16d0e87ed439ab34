/*
 * Implements the default FileManager on std::filesystem. Qt paths are converted through UTF-16 in
 * both directions. Failures surface as filesystem_error from the throwing std::filesystem
 * overloads.
 */
#include "BerthixSystemFileManager.h"

#include <filesystem>
#include <system_error>

namespace BerthixSystem {

namespace {

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString qtPath(const std::filesystem::path &path)
{
    return QString::fromStdU16String(path.u16string());
}

} // namespace

QStringList FileManager::contentsOfDirectory(const QString &path) const
{
    QStringList entries;
    // The throwing directory_iterator skips "." and "..". Each entry path is the given folder path
    // joined with the entry name.
    for (const auto &entry : std::filesystem::directory_iterator(fileSystemPath(path)))
        entries.append(qtPath(entry.path()));
    return entries;
}

void FileManager::removeItem(const QString &path) const
{
    const std::filesystem::path target = fileSystemPath(path);
    // symlink_status makes a dangling link count as present. Without this check, remove_all on a
    // missing path would return 0 silently instead of failing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target))) {
        throw std::filesystem::filesystem_error("cannot remove", target,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // remove_all does not follow symbolic links: a link is removed and its target stays.
    std::filesystem::remove_all(target);
}

const FileManager &FileManager::standard()
{
    // A function-local static is built once; since C++11 that first initialization is thread-safe.
    static const FileManager instance;
    return instance;
}

} // namespace BerthixSystem
