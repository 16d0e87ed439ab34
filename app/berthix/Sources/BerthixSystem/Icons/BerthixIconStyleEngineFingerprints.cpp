#include "BerthixIconStyleEngineFingerprints.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/StandardizedPath.h>

#include <sys/stat.h>

#include <array>
#include <charconv>

namespace BerthixSystem::IconStyleFingerprints {

namespace {

QString secondsText(double seconds)
{
    std::array<char, 64> buffer{};
    const std::to_chars_result written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString stableFingerprint(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString fileFingerprint(const QString &path)
{
    double modified = 0;
    unsigned long long size = 0;
    struct stat attributes {};
    if (::lstat(QFile::encodeName(path).constData(), &attributes) == 0) {
        modified = double(attributes.st_mtim.tv_sec) + double(attributes.st_mtim.tv_nsec) / 1e9;
        size = static_cast<unsigned long long>(attributes.st_size);
    }
    return secondsText(modified) + QLatin1Char('|') + QString::number(size);
}

QString sourceQuickFingerprint(const BerthixDockApp &app)
{
    const QString bundle = standardizedPath(app.path());
    const QString iconPath = app.iconPath() ? standardizedPath(*app.iconPath()) : QString();
    const QStringList parts{
        app.bundleID(),
        bundle,
        fileFingerprint(bundle + QStringLiteral("/Contents/Info.plist")),
        iconPath,
        app.iconPath() ? fileFingerprint(iconPath) : QString(),
        app.iconPath() ? QString() : fileFingerprint(bundle),
    };
    return stableFingerprint(parts.join(QChar(0x1F)).toUtf8());
}

} // namespace BerthixSystem::IconStyleFingerprints
