#include "FileRevision.h"

#include <QFile>

#include <charconv>
#include <sys/stat.h>

namespace BaseFingerprint {

QString shortestDecimal(double value)
{
    // Fixed notation without a precision is the shortest form that round-trips; any finite double fits.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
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
    const FileRevision value = revision.value_or(FileRevision{});
    return shortestDecimal(value.modifiedSecondsSince1970) + separator + QString::number(value.size);
}

} // namespace BaseFingerprint
