#pragma once

#include <QChar>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

struct stat;

namespace BaseFingerprint {

// The shortest decimal text that reads back to the same double, always with a fractional part (0.0, 12.0, 12.25)
// and never with an exponent.
QString shortestDecimal(double value);

// The two attributes of a file by which a fingerprint notices that it changed.
struct FileRevision
{
    double modifiedSecondsSince1970 = 0;
    std::uint64_t size = 0;

    // The item itself, not what a symbolic link points to; absent when it cannot be read.
    static std::optional<FileRevision> of(const QString &path);
    // From attributes already read, e.g. through an open descriptor.
    static FileRevision of(const struct stat &info);

    // "<modification seconds>|<size>" with the seconds as `shortestDecimal`; a file that cannot be read counts
    // as "0.0|0".
    static QString text(const std::optional<FileRevision> &revision, QChar separator = u'|');
    // The same text in ASCII, written at `out`, which has room for `textCapacity` characters; answers where it ends.
    // For a fingerprint of many files that is built as bytes.
    static constexpr std::size_t textCapacity = 432;
    static char *writeText(const std::optional<FileRevision> &revision, char separator, char *out);
};

} // namespace BaseFingerprint
