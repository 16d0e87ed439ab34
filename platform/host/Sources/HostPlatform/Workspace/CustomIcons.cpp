/*
 * Sets, clears, reads and restores an application bundle's custom icon, which is the "Icon\r" file
 * together with the Finder custom-icon flag. Each change first opens the bundle through
 * BundleFolder and then works relative to that descriptor, so the check and the writes reach the
 * same folder. A refusal is logged as a degraded diagnostic event. Writes put the icon file before
 * the flag, and failures come back as false rather than as exceptions. The read functions look up
 * by path.
 */
#include "CustomIcons.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/SuppliedFile.h>
#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/BundleFolder.h>
#include <HostPlatform/Workspace/FinderInfo.h>
#include <HostPlatform/Workspace/WorkspaceError.h>

namespace HostPlatform::CustomIcons {

namespace {

void recordRefusal(const QString &folder, const WorkspaceError &error)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::degraded;
    event.category = QStringLiteral("berthix.icon");
    event.name = QStringLiteral("custom_icon.refused");
    event.fields = {{QStringLiteral("path"), QZDiagnosticFieldValue::text(folder)},
                    {QStringLiteral("detail"), QZDiagnosticFieldValue::text(error.message())}};
    // Recorded at degraded level under the icon category, with the folder path and the error
    // message as fields.
    QZDiagnosticRuntime::recorder().record(event);
}

// The bundle at `folder`, open; none, with the refusal recorded, when the folder is no bundle.
std::optional<BundleFolder> openBundle(const QString &folder)
{
    try {
        return BundleFolder::open(folder);
    } catch (const WorkspaceError &error) {
        recordRefusal(folder, error);
        return std::nullopt;
    }
}

// The icon file first: a flag never points at a missing or half-written file.
bool putIconFile(const QString &folder, const QByteArray &contents, bool customIcon)
{
    const std::optional<BundleFolder> bundle = openBundle(folder);
    if (!bundle)
        return false;
    try {
        // When this write throws, the flag call below never runs, so the flag keeps its earlier
        // state.
        writeFileInsideOpenFolder(bundle->descriptor(), folder, QLatin1String(iconFileName), contents);
        FinderInfo::setCustomIcon(bundle->descriptor(), folder, customIcon);
        return true;
    } catch (const AtomicFileError &) {
        return false;
    } catch (const WorkspaceError &) {
        return false;
    }
}

} // namespace

QString iconFilePath(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(iconFileName);
}

bool acceptsCustomIcon(const QString &folder)
{
    return openBundle(folder).has_value();
}

bool setIcon(const QByteArray &picture, const QString &folder)
{
    // An empty picture is refused before the bundle is opened, so nothing is written and nothing
    // is logged.
    return !picture.isEmpty() && putIconFile(folder, picture, true);
}

bool clearIcon(const QString &folder)
{
    const std::optional<BundleFolder> bundle = openBundle(folder);
    if (!bundle)
        return false;
    try {
        // The flag goes first, so it never points at a removed file; if clearing it fails, the
        // file is left alone.
        FinderInfo::setCustomIcon(bundle->descriptor(), folder, false);
    } catch (const WorkspaceError &) {
        return false;
    }
    struct stat left
    {
    };
    ::unlinkat(bundle->descriptor(), iconFileName, 0);
    // The result is judged by looking afterwards: true only when nothing is left at the name, not
    // even a dangling link.
    return ::fstatat(bundle->descriptor(), iconFileName, &left, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

std::optional<QString> iconFileLink(const QString &folder)
{
    char link[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(iconFilePath(folder)).constData(), link, sizeof link);
    // readlink fails on anything that is not a link, which gives absent. A target that fills the
    // whole buffer may have been cut short, so it is refused too.
    if (length < 0 || length == ssize_t(sizeof link))
        return std::nullopt;
    return QFile::decodeName(QByteArray(link, length));
}

std::optional<QByteArray> iconFileContents(const QString &folder)
{
    try {
        SuppliedFile file = SuppliedFile::read(iconFilePath(folder), SuppliedFileLimits::image);
        // A path that went through a link gives absent, so the bytes come only from a regular file
        // standing at the icon name itself.
        if (file.throughLink)
            return std::nullopt;
        return std::move(file.bytes);
    } catch (const SuppliedFileError &) {
        return std::nullopt;
    }
}

bool restoreIconFileLink(const QString &folder, const QString &link, bool customIcon)
{
    const std::optional<BundleFolder> bundle = openBundle(folder);
    if (!bundle)
        return false;
    // Taken away and made again rather than replaced whole: the link is never read through here, and a restore cut
    // short is made again from the journal that still holds it.
    const int opened = bundle->descriptor();
    // ENOENT is accepted, so the link is made whether or not an icon file was there before.
    if ((::unlinkat(opened, iconFileName, 0) != 0 && errno != ENOENT)
        || ::symlinkat(QFile::encodeName(link).constData(), opened, iconFileName) != 0)
        return false;
    try {
        FinderInfo::setCustomIcon(opened, folder, customIcon);
        return true;
    } catch (const WorkspaceError &) {
        return false;
    }
}

bool restoreIconFile(const QString &folder, const QByteArray &contents, bool customIcon)
{
    return putIconFile(folder, contents, customIcon);
}

bool hasCustomIcon(const QString &path)
{
    return FinderInfo::hasCustomIcon(path);
}

QString shownIconFile(const QString &path)
{
    // Needs the folder, the flag and the file together; otherwise it falls back to the Info.plist
    // icon, which is empty for anything that is not a readable bundle.
    if (QFileInfo(path).isDir() && FinderInfo::hasCustomIcon(path) && QFileInfo::exists(iconFilePath(path))) {
        return iconFilePath(path);
    }
    const std::optional<ApplicationBundle> bundle = ApplicationBundle::read(path);
    return bundle ? bundle->iconFilePath : QString();
}

} // namespace HostPlatform::CustomIcons
