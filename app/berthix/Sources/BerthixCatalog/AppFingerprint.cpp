/*
 * Reads a file's modification time and size without following links, formats them as the text used
 * in fingerprints, and hashes bytes with 64-bit FNV-1a.
 */
#include "AppFingerprint.h"

#include <QtCore/QFile>

#include <charconv>
#include <sys/stat.h>

namespace BerthixCatalog {

std::optional<FileAttributes> FileAttributes::of(const QString &path)
{
    struct stat info {};
    // Any lstat failure, such as a missing file, gives nullopt.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return of(info);
}

FileAttributes FileAttributes::of(const struct stat &info)
{
    // Seconds and nanoseconds are combined into one double; for example, tv_sec 12 with tv_nsec
    // 250000000 gives 12.25.
    return FileAttributes{double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9,
                          std::uint64_t(info.st_size)};
}

QString attributeFingerprint(const std::optional<FileAttributes> &attributes)
{
    const FileAttributes value = attributes.value_or(FileAttributes{});
    // Fixed notation without a precision is the shortest form that round-trips, never with an exponent. Any time a
    // file system can hold fits the buffer.
    char buffer[128];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.modifiedSecondsSince1970,
                                            std::chars_format::fixed);
    // If the conversion fails, the seconds read "0", which becomes "0.0" in the next step.
    QString seconds = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    // Whole values print without a point, so 12 becomes "12" and then "12.0".
    if (!seconds.contains(u'.'))
        seconds += QStringLiteral(".0");
    return seconds + u'|' + QString::number(value.size);
}

QString fnv1a64(const QByteArray &bytes)
{
    // The FNV-1a offset basis and prime. Each byte is XORed in before the multiply, and the
    // multiply wraps modulo 2^64.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= std::uint8_t(byte);
        hash *= 0x100000001b3ULL;
    }
    return QString::number(hash, 16);
}

} // namespace BerthixCatalog
