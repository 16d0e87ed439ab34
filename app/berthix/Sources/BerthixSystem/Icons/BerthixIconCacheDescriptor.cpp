#include "BerthixIconCacheDescriptor.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <cstdint>
#include <sys/stat.h>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Dock/StableFingerprint.h>

namespace {

struct SourceAttributes
{
    double modifiedSecondsSince1970 = 0.0;
    std::uint64_t size = 0;
};

SourceAttributes attributesOf(const QString &path)
{
    // The item itself, as the file system lists it, not what a symbolic link points to.
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9, std::uint64_t(info.st_size)};
}

// The shortest decimal form that reads back as the same double, always with a fraction ("0.0"): cache files written
// by earlier runs are trusted only when this text comes out the same.
QString shortestDecimal(double value)
{
    char buffer[128];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QStringLiteral("0");
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

BerthixIconCacheDescriptor BerthixIconCacheDescriptor::make(const BerthixDockApp &app,
                                                            const std::optional<QString> &cacheDirectory)
{
    const QString identity = app.bundleID() + u'|' + app.path() + u'|' + app.iconPath().value_or(QString());
    // An icon path inside the bundle's own resources is not an override, yet its file is still what changes when
    // the icon does.
    const QString sourcePath = app.iconPath().value_or(app.path());
    const SourceAttributes attributes = attributesOf(sourcePath);
    const QString fingerprint = QStringLiteral("v1|") + identity + u'|' + sourcePath + u'|'
                                + shortestDecimal(attributes.modifiedSecondsSince1970) + u'|'
                                + QString::number(attributes.size);

    std::optional<QString> fileURL;
    if (cacheDirectory)
        fileURL = QDir(*cacheDirectory).filePath(fileName(identity));
    return {fingerprint, fingerprint, fileURL};
}

QString BerthixIconCacheDescriptor::fileName(const QString &identity)
{
    // Without leading zeros, so a name may be shorter than 16 digits; the names on disk depend on that form.
    return QString::number(BerthixSystem::stableHash(identity.toUtf8()), 16) + QStringLiteral(".iconcache");
}
