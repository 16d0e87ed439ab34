#include "IconWorkspace.h"

#include <QFile>

#include <sys/stat.h>

#include <HostPaths/HostPaths.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconPlaceholders.h>

namespace BerthixSystem::IconWorkspace {

QImage iconForFile(const QString &path)
{
    const QString shown = HostPlatform::CustomIcons::shownIconFile(path);
    if (!shown.isEmpty()) {
        if (const std::optional<QImage> image = IconImages::load(shown))
            return *image;
    }
    return IconPlaceholders::genericApplicationIcon();
}

bool setIcon(const std::optional<QImage> &image, const QString &path)
{
    if (!image)
        return HostPlatform::CustomIcons::clearIcon(path);
    const std::optional<QByteArray> picture = storedPicture(*image);
    return picture && setStoredPicture(*picture, path);
}

std::optional<QByteArray> storedPicture(const QImage &image)
{
    return IconImages::icnsRepresentation(image);
}

bool setStoredPicture(const QByteArray &picture, const QString &path)
{
    return HostPlatform::CustomIcons::setIcon(picture, path);
}

QImage iconForStoredPicture(const QByteArray &picture)
{
    return IconImages::load(picture).value_or(IconPlaceholders::genericApplicationIcon());
}

QString iconFileState(const QString &path)
{
    const QString shown = HostPlatform::CustomIcons::shownIconFile(path);
    const QString flag = hasCustomIcon(path) ? QStringLiteral("custom") : QStringLiteral("own");
    struct stat status = {};
    if (shown.isEmpty() || ::stat(QFile::encodeName(shown).constData(), &status) != 0)
        return flag + QLatin1Char('|') + shown;
    // The inode tells a file replaced by a rename apart; the nanoseconds, one rewritten in place.
    return QStringLiteral("%1|%2|%3|%4|%5.%6")
        .arg(flag, shown)
        .arg(quint64(status.st_ino))
        .arg(qint64(status.st_size))
        .arg(qint64(status.st_mtim.tv_sec))
        .arg(qint64(status.st_mtim.tv_nsec));
}

bool hasCustomIcon(const QString &path)
{
    return HostPlatform::CustomIcons::hasCustomIcon(path);
}

QList<HostPlatform::RunningApplication> runningApplications()
{
    try {
        return HostPlatform::RunningApplicationRegistry(HostPaths::processDefault()).applications();
    } catch (const HostPlatform::WorkspaceError &) {
        return {};
    }
}

std::optional<QImage> iconOf(const HostPlatform::RunningApplication &application)
{
    if (application.iconPath.isEmpty())
        return std::nullopt;
    return IconImages::load(application.iconPath);
}

} // namespace BerthixSystem::IconWorkspace
