#include "FileRevision.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace BaseFingerprint {

namespace {

// Writes the shortest decimal of `value` at `begin` and answers where it ends; `end` leaves room for any double.
char *writeShortestDecimal(char *begin, char *end, double value)
{
    // Fixed notation without a precision is the shortest form that round-trips; any finite double fits.
    const auto [last, error] = std::to_chars(begin, end, value, std::chars_format::fixed);
    if (error != std::errc()) {
        *begin = '0';
        return std::copy_n(".0", 2, begin + 1);
    }
    return std::find(begin, last, '.') == last ? std::copy_n(".0", 2, last) : last;
}

// Room for the longest fixed-notation double with ".0" after it.
constexpr std::size_t decimalCapacity = 400;

} // namespace

QString shortestDecimal(double value)
{
    char buffer[decimalCapacity];
    return QString::fromLatin1(buffer, writeShortestDecimal(buffer, buffer + sizeof buffer - 2, value) - buffer);
}

std::optional<FileRevision> FileRevision::of(const QString &path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return of(info);
}

FileRevision FileRevision::of(const struct stat &info)
{
    return FileRevision{double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9, std::uint64_t(info.st_size)};
}

QString FileRevision::text(const std::optional<FileRevision> &revision, QChar separator)
{
    // Written into one buffer and converted once: fingerprints of many files call this several times per file.
    char buffer[textCapacity];
    const char *end = writeText(revision, ' ', buffer);
    QString text = QString::fromLatin1(buffer, end - buffer);
    text[text.indexOf(u' ')] = separator;
    return text;
}

char *FileRevision::writeText(const std::optional<FileRevision> &revision, char separator, char *out)
{
    static_assert(textCapacity >= decimalCapacity + 32);
    const FileRevision value = revision.value_or(FileRevision{});
    char *end = writeShortestDecimal(out, out + decimalCapacity - 2, value.modifiedSecondsSince1970);
    *end++ = separator;
    return std::to_chars(end, out + textCapacity, value.size).ptr;
}

} // namespace BaseFingerprint
