#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

struct stat;

namespace BerthixCatalog {

// The two attributes of a file that take part in a fingerprint.
struct FileAttributes
{
    double modifiedSecondsSince1970 = 0;
    std::uint64_t size = 0;

    // The item itself, not what a symbolic link points to; absent when it cannot be read.
    static std::optional<FileAttributes> of(const QString &path);
    static FileAttributes of(const struct stat &info);
};

// "<modification seconds since 1970>|<size>": the seconds as the shortest decimal that reads back to the same
// double, always with a fractional part (0.0, 12.0, 12.25); missing attributes give "0.0|0".
QString attributeFingerprint(const std::optional<FileAttributes> &attributes);

// 64-bit FNV-1a of the bytes, in lowercase hexadecimal without leading zeros.
QString fnv1a64(const QByteArray &bytes);

} // namespace BerthixCatalog
