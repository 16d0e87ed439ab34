#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace HostPlatform {

// Which file stands at a path, in which version: a file replaced by a rename has another inode, one rewritten in place
// another change time. Two equal stamps taken at different moments mean the file was not touched in between, as far
// as the file system tells.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    // None when nothing stands at the path (links are followed).
    static std::optional<FileStamp> of(const QString &path);

    bool operator==(const FileStamp &) const = default;
};

} // namespace HostPlatform
