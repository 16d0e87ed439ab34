/*
 * Builds application bundles on disk for catalog tests. appInfo makes a minimal dictionary with
 * identifier, version and package type. writeInfo encodes a dictionary as a binary property list
 * into Contents/Info.plist. makeBundle combines the two and can add a placeholder icon file.
 * touchLater moves a file's modification time forward through stat and utimensat. Failures use
 * ADD_FAILURE, so the calling test keeps running and fails at its end.
 */
#include "BundleFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <HostPlatform/PropertyListCodec.h>

using HostPlatform::PropertyList;

namespace BerthixCatalogTesting {

PropertyList::Dictionary appInfo(const QString &bundleID, const QString &version)
{
    PropertyList::Dictionary info;
    info.set(QStringLiteral("CFBundleIdentifier"), PropertyList::text(bundleID));
    info.set(QStringLiteral("CFBundleShortVersionString"), PropertyList::text(version));
    info.set(QStringLiteral("CFBundlePackageType"), PropertyList::text(QStringLiteral("APPL")));
    return info;
}

void writeInfo(const QString &bundlePath, const PropertyList::Dictionary &info)
{
    const QString path = bundlePath + QStringLiteral("/Contents/Info.plist");
    // mkpath creates Contents when the bundle directory is new; without it the open below would
    // fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray bytes =
        HostPlatform::PropertyListCodec::encode(PropertyList(info), HostPlatform::PropertyListFormat::Binary);
    // A short write fails the test just as a failed open does, so a partly written plist cannot
    // pass unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString makeBundle(const BerthixTesting::TemporaryDirectory &directory, const QString &relative,
                   const PropertyList::Dictionary &info, const std::optional<QString> &iconFile)
{
    const QString bundlePath = directory.createDirectory(relative);
    writeInfo(bundlePath, info);
    if (iconFile)
        directory.createFile(relative + QStringLiteral("/Contents/Resources/") + *iconFile, QByteArrayLiteral("icns"));
    return bundlePath;
}

void touchLater(const QString &path, int seconds)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::stat(encoded.constData(), &info) != 0) {
        ADD_FAILURE() << "cannot stat " << path.toStdString();
        return;
    }
    // The access time is kept as read and only times[1], the modification time, moves: for
    // example, an mtime of 100 with seconds 2 becomes 102.
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += seconds;
    if (::utimensat(AT_FDCWD, encoded.constData(), times, 0) != 0)
        ADD_FAILURE() << "cannot touch " << path.toStdString();
}

} // namespace BerthixCatalogTesting
