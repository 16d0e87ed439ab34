#include "AppScanner.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <BaseFingerprint/FileRevision.h>
#include <BaseFingerprint/StableHash.h>

#include <BerthixCatalog/AppBundleInfo.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppNameOrder.h>
#include <BerthixCatalog/AppUsageMetadata.h>
#include <BerthixDomain/CanonicalText.h>
#include <HostPlatform/SuppliedFile.h>

using namespace BerthixCatalog;

namespace BerthixCatalog {

// A bundle folder as its name below an open folder, so that what is read inside it is looked up from there without
// walking the whole path again; or, with AT_FDCWD, as its whole path.
struct BundleLocation
{
    int folder = AT_FDCWD;
    QByteArray name;
};

} // namespace BerthixCatalog
using BerthixDomain::TextSet;
using BerthixDomain::textEquals;
using BaseFingerprint::FileRevision;

namespace {

const QChar fingerprintSeparator(0x1f);

bool hasExtension(const char *name, const char *extension)
{
    const char *dot = std::strrchr(name, '.');
    return dot && dot != name && ::strcasecmp(dot + 1, extension) == 0;
}

// Folders that the platform presents as single items: the walk never enters them, so an application nested
// inside another bundle is not listed.
bool isPackage(const char *name)
{
    static const char *const extensions[] = {"app", "bundle", "framework", "plugin", "appex", "xpc"};
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [name](const char *extension) { return hasExtension(name, extension); });
}

// An item named "*.app" that the walk found, while the folder that holds it is open.
struct ApplicationItem
{
    QByteArray path;
    // The open folder that holds it and its name there, so that it is opened without looking its path up again.
    int folder = -1;
    const char *name = nullptr;
    // A folder reached through folders only, from a canonical root: its path needs no resolving.
    bool isCanonical = false;
};

// A deep walk that skips hidden items and package contents, does not follow symbolic links into folders, and
// hands every item named "*.app" to `found` as it comes. It goes on past unreadable folders and keeps the first
// such error.
struct ApplicationWalk
{
    std::function<void(const ApplicationItem &)> found;
    std::optional<QString> firstError;

    void enter(const QByteArray &folder)
    {
        DIR *directory = ::opendir(folder.constData());
        if (!directory) {
            fail(folder, errno);
            return;
        }
        const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(directory);
            if (!entry) {
                if (errno != 0)
                    fail(folder, errno);
                break;
            }
            if (entry->d_name[0] == '.')
                continue;
            const QByteArray path = prefix + entry->d_name;
            if (hasExtension(entry->d_name, "app")) {
                found(ApplicationItem{path, ::dirfd(directory), entry->d_name, entry->d_type == DT_DIR});
                continue;
            }
            if (isFolder(entry, path) && !isPackage(entry->d_name))
                enter(path);
        }
        ::closedir(directory);
    }

    static bool isFolder(const dirent *entry, const QByteArray &path)
    {
        if (entry->d_type != DT_UNKNOWN)
            return entry->d_type == DT_DIR;
        struct stat info
        {
        };
        return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    void fail(const QByteArray &folder, int error)
    {
        if (!firstError) {
            firstError = QStringLiteral("The folder \u201c%1\u201d couldn\u2019t be read: %2")
                             .arg(QFile::decodeName(folder), QString::fromLocal8Bit(std::strerror(error)));
        }
    }
};

QString withoutExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot > 0 ? fileName.left(dot) : fileName;
}

// The name under which the user sees a bundle: its folder name, with the ".app" that the platform hides.
QString shownName(const QString &bundlePath)
{
    const QString fileName = bundlePath.mid(bundlePath.lastIndexOf(u'/') + 1);
    return fileName.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

// Whether the relative path has a component equal to `step`, or an empty one when `step` is empty.
bool hasComponent(QStringView relative, QStringView step)
{
    for (const QStringView component : relative.tokenize(u'/')) {
        if (component == step)
            return true;
    }
    return false;
}

bool hasPathExtension(const QString &name)
{
    const QStringView last = QStringView(name).mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 && dot < last.size() - 1;
}

// A file's bytes with the file's own attributes.
struct FileContents
{
    QByteArray bytes;
    std::optional<FileRevision> attributes;
    // No part of the path below the open folder is a link, so the bundle's "Contents" is its own folder.
    bool linkFree = false;
};

// The attributes of the bundle folder itself, never of what a link in its place points to.
std::optional<FileRevision> attributesOf(const BundleLocation &bundle)
{
    struct stat info
    {
    };
    if (::fstatat(bundle.folder, bundle.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileRevision::of(info);
}

// Reads an Info.plist through one descriptor, whose attributes are the item's own, so no second look-up by path is
// needed; a linked file is read through its link and keeps the link's attributes.
std::optional<FileContents> readInfoPlist(const BundleLocation &bundle, const QString &bundlePath)
{
    try {
        HostPlatform::SuppliedFile file = HostPlatform::SuppliedFile::readAt(
            bundle.folder, bundle.name + "/Contents/Info.plist", HostPlatform::SuppliedFileLimits::propertyList);
        return FileContents{std::move(file.bytes),
                            file.throughLink ? FileRevision::of(bundlePath + QStringLiteral("/Contents/Info.plist"))
                                             : FileRevision::of(file.status),
                            file.linkFree};
    } catch (const HostPlatform::SuppliedFileError &) {
        return std::nullopt;
    }
}

// An existing item by its canonical path, with its own attributes when they could be read.
struct ResolvedItem
{
    QString path;
    std::optional<FileRevision> attributes;
};

enum class LookUp { missing, throughLink, direct };

// Looks the path up part by part without following links, from the first part past `knownBytes` (a prefix already
// known to hold no link) on. The last part is looked up first: a missing item costs one look-up. `info` holds the
// last part's attributes when it is direct.
LookUp lookUpWithoutLinks(int folder, QByteArray path, qsizetype knownBytes, struct stat &info)
{
    if (::fstatat(folder, path.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return LookUp::missing;
    if (S_ISLNK(info.st_mode))
        return LookUp::throughLink;
    struct stat part
    {
    };
    for (qsizetype slash = path.indexOf('/', knownBytes + 1); slash > 0; slash = path.indexOf('/', slash + 1)) {
        // Each folder on the way is looked up as the path cut at its end.
        path[slash] = '\0';
        const bool read = ::fstatat(folder, path.constData(), &part, AT_SYMLINK_NOFOLLOW) == 0;
        path[slash] = '/';
        if (!read)
            return LookUp::missing;
        if (S_ISLNK(part.st_mode))
            return LookUp::throughLink;
    }
    return LookUp::direct;
}

// An existing item below a canonical folder, `relative` to it, whose first `knownLinkFree` bytes hold no link. While
// no part of the rest is a link or a "." step, the path is canonical as it is; otherwise the whole path is resolved.
std::optional<ResolvedItem> existingCanonicalBelow(const BundleLocation &folder, const QString &canonicalFolder,
                                                   const QString &relative, qsizetype knownLinkFree)
{
    const QString path = canonicalFolder + u'/' + relative;
    const auto resolvedWhole = [&path]() -> std::optional<ResolvedItem> {
        if (!QFileInfo::exists(path))
            return std::nullopt;
        QString canonical = BerthixAppCatalogPath::canonical(path);
        std::optional<FileRevision> attributes = FileRevision::of(canonical);
        return ResolvedItem{std::move(canonical), attributes};
    };
    if (hasComponent(relative, QStringView()) || hasComponent(relative, u"."))
        return resolvedWhole();

    struct stat info
    {
    };
    switch (lookUpWithoutLinks(folder.folder, folder.name + '/' + QFile::encodeName(relative),
                               folder.name.size() + knownLinkFree, info)) {
    case LookUp::missing:
        return std::nullopt;
    case LookUp::throughLink:
        return resolvedWhole();
    case LookUp::direct:
        break;
    }
    return ResolvedItem{path, FileRevision::of(info)};
}

// The icon lives in the bundle's resources. A name that climbs out of them with ".." is refused: the property
// list comes from whoever made the bundle, and must not point the catalog at files elsewhere.
std::optional<ResolvedItem> resolveIcon(const BundleLocation &bundle, const QString &bundlePath,
                                        const AppBundleInfo &info, bool contentsLinkFree)
{
    if (!info.iconName || hasComponent(*info.iconName, u".."))
        return std::nullopt;
    QString iconName = *info.iconName;
    if (!hasPathExtension(iconName))
        iconName += QStringLiteral(".icns");
    const qsizetype knownLinkFree = contentsLinkFree ? qsizetype(std::strlen("/Contents")) : 0;
    return existingCanonicalBelow(bundle, bundlePath, QStringLiteral("Contents/Resources/") + iconName, knownLinkFree);
}

QString fingerprint(const QString &bundlePath, const AppBundleInfo &info,
                    const std::optional<FileRevision> &bundleAttributes,
                    const std::optional<FileRevision> &infoAttributes, const std::optional<ResolvedItem> &icon)
{
    const QChar separator = fingerprintSeparator;
    const QString text = bundlePath % separator % info.bundleIdentifier % separator % info.shortVersion % separator
                         % info.version % separator % FileRevision::text(bundleAttributes) % separator
                         % FileRevision::text(infoAttributes) % separator % (icon ? icon->path : QString()) % separator
                         % FileRevision::text(icon ? icon->attributes : std::nullopt);
    return BaseFingerprint::stableHashText(text.toUtf8());
}

// One record per path, where the first of the path stood, holding the last one read for it.
QList<BerthixAppCatalogRecord> lastOfEachPath(QList<BerthixAppCatalogRecord> records)
{
    QList<BerthixAppCatalogRecord> distinct;
    QHash<QString, qsizetype> indexByPath;
    for (BerthixAppCatalogRecord &record : records) {
        const auto existing = indexByPath.constFind(record.app().path());
        if (existing != indexByPath.cend()) {
            distinct[*existing] = std::move(record);
        } else {
            indexByPath.insert(record.app().path(), distinct.size());
            distinct.append(std::move(record));
        }
    }
    return distinct;
}

} // namespace

BerthixAppScanner::BerthixAppScanner()
    : m_metadata(hostMetadataIndex())
{
}

BerthixAppScanner::BerthixAppScanner(MetadataIndex metadata)
    : m_metadata(std::move(metadata))
{
}

BerthixAppScanBatch BerthixAppScanner::scan(const QStringList &roots) const
{
    const MetadataLookup metadata = m_metadata ? m_metadata() : MetadataLookup();
    BerthixAppScanBatch batch;
    TextSet seen;
    for (const QString &root : roots) {
        const QString canonicalRoot = BerthixAppCatalogPath::canonical(root);
        if (seen.contains(canonicalRoot))
            continue;
        seen.insert(canonicalRoot);
        batch.rootResults.append(scanRoot(canonicalRoot, metadata));
    }
    return batch;
}

BerthixAppRootScanResult BerthixAppScanner::scanRoot(const QString &root) const
{
    return scanRoot(root, m_metadata ? m_metadata() : MetadataLookup());
}

BerthixAppRootScanResult BerthixAppScanner::scanRoot(const QString &root, const MetadataLookup &metadata) const
{
    const QString canonicalRoot = BerthixAppCatalogPath::canonical(root);
    if (!QFileInfo(canonicalRoot).isDir())
        return BerthixAppRootScanResult::failure(canonicalRoot, QStringLiteral("Scan root is unavailable"));

    QList<BerthixAppCatalogRecord> records;
    bool anyResolved = false;
    const auto read = [&](const ApplicationItem &item) {
        const QString itemPath = QFile::decodeName(item.path);
        std::optional<BerthixAppCatalogRecord> record;
        if (item.isCanonical) {
            record = appRecord(itemPath, BundleLocation{item.folder, QByteArray(item.name)}, canonicalRoot, metadata);
        } else {
            anyResolved = true;
            QString bundlePath = BerthixAppCatalogPath::canonical(itemPath);
            BundleLocation bundle{AT_FDCWD, QFile::encodeName(bundlePath)};
            record = appRecord(std::move(bundlePath), bundle, canonicalRoot, metadata);
        }
        if (record)
            records.append(std::move(*record));
    };
    ApplicationWalk walk{read, std::nullopt};
    walk.enter(QFile::encodeName(canonicalRoot));
    if (walk.firstError)
        return BerthixAppRootScanResult::failure(canonicalRoot, *walk.firstError);
    // Items reached through folders alone have distinct paths; only a resolved link can repeat one.
    if (anyResolved)
        records = lastOfEachPath(std::move(records));

    const NameOrder order;
    std::stable_sort(records.begin(), records.end(),
                     [&order](const BerthixAppCatalogRecord &lhs, const BerthixAppCatalogRecord &rhs) {
                         if (!textEquals(lhs.app().name(), rhs.app().name()))
                             return order.less(lhs.app().name(), rhs.app().name());
                         return order.less(lhs.app().path(), rhs.app().path());
                     });
    return BerthixAppRootScanResult::success(canonicalRoot, std::move(records));
}

std::optional<BerthixAppCatalogRecord> BerthixAppScanner::appRecord(QString bundlePath, const BundleLocation &bundle,
                                                                    const QString &scanRoot,
                                                                    const MetadataLookup &metadata)
{
    const std::optional<FileContents> infoFile = readInfoPlist(bundle, bundlePath);
    if (!infoFile)
        return std::nullopt;
    const std::optional<AppBundleInfo> info = AppBundleInfo::fromBytes(infoFile->bytes);
    if (!info)
        return std::nullopt;

    QString name = shownName(bundlePath);
    if (name.isEmpty())
        name =
            info->displayName.value_or(info->bundleName.value_or(withoutExtension(QFileInfo(bundlePath).fileName())));
    const std::optional<ResolvedItem> icon = resolveIcon(bundle, bundlePath, *info, infoFile->linkFree);

    const std::optional<FileRevision> bundleAttributes = attributesOf(bundle);
    const std::optional<BerthixAppUsageMetadata> usage =
        metadata ? metadata(bundlePath) : std::optional<BerthixAppUsageMetadata>();
    std::optional<QZDate> lastUsed = usage ? usage->lastUsed : std::nullopt;
    if (!lastUsed && bundleAttributes)
        lastUsed = BaseTime::fromSecondsSince1970(bundleAttributes->modifiedSecondsSince1970);
    const qint64 useCount = usage ? usage->useCount.value_or(0) : 0;

    QString print = fingerprint(bundlePath, *info, bundleAttributes, infoFile->attributes, icon);
    std::optional<QString> iconPath = icon ? std::optional(icon->path) : std::nullopt;
    BerthixDockApp app(info->bundleIdentifier, std::move(bundlePath), std::move(name), std::move(iconPath), lastUsed,
                       useCount, std::nullopt);
    return BerthixAppCatalogRecord(BerthixAppCatalogRecord::AlreadyCanonical(), std::move(app), scanRoot,
                                   std::move(print));
}
