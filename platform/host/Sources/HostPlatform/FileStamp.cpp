/*
 * Takes a stamp of whatever the path leads to, following links, from one stat call; when stat
 * fails for any reason, there is no stamp.
 */
#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace HostPlatform {

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // Nanosecond parts come from st_ctim and st_mtim, so two changes within one second still give
    // different stamps.
    return FileStamp{.device = std::uint64_t(status.st_dev),
                     .inode = std::uint64_t(status.st_ino),
                     .size = std::int64_t(status.st_size),
                     .changedSeconds = std::int64_t(status.st_ctim.tv_sec),
                     .changedNanoseconds = status.st_ctim.tv_nsec,
                     .modifiedSeconds = std::int64_t(status.st_mtim.tv_sec),
                     .modifiedNanoseconds = status.st_mtim.tv_nsec};
}

} // namespace HostPlatform
