#include "AppScanner.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include <BerthixCatalog/AppBundleInfo.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppFingerprint.h>
#include <BerthixCatalog/AppNameOrder.h>
#include <BerthixCatalog/AppUsageMetadata.h>
#include <BerthixDomain/CanonicalText.h>

using namespace BerthixCatalog;
using BerthixDomain::TextSet;
using BerthixDomain::textEquals;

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

// A deep walk that skips hidden items and package contents, does not follow symbolic links into folders, and
// collects every item named "*.app". It goes on past unreadable folders and keeps the first such error.
struct ApplicationWalk
{
    QList<QByteArray> applicationItems;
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
                applicationItems.append(path);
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
        struct stat info {};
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
    const QString fileName = QFileInfo(bundlePath).fileName();
    return fileName.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

bool hasPathExtension(const QString &name)
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 && dot < last.size() - 1;
}

// The icon lives in the bundle's resources. A name that climbs out of them with ".." is refused: the property
// list comes from whoever made the bundle, and must not point the catalog at files elsewhere.
std::optional<QString> resolveIconPath(const QString &bundlePath, const AppBundleInfo &info)
{
    if (!info.iconName || info.iconName->split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    QString iconName = *info.iconName;
    if (!hasPathExtension(iconName))
        iconName += QStringLiteral(".icns");
    const QString candidate = bundlePath + QStringLiteral("/Contents/Resources/") + iconName;
    if (!QFileInfo::exists(candidate))
        return std::nullopt;
    return BerthixAppCatalogPath::canonical(candidate);
}

QString fingerprint(const QString &bundlePath, const AppBundleInfo &info,
                    const std::optional<FileAttributes> &bundleAttributes, const QString &infoPath,
                    const std::optional<QString> &iconPath)
{
    const std::optional<FileAttributes> iconAttributes =
        iconPath ? FileAttributes::of(*iconPath) : std::optional<FileAttributes>();
    const QStringList parts{bundlePath,
                            info.bundleIdentifier,
                            info.shortVersion,
                            info.version,
                            attributeFingerprint(bundleAttributes),
                            attributeFingerprint(FileAttributes::of(infoPath)),
                            iconPath.value_or(QString()),
                            attributeFingerprint(iconAttributes)};
    return fnv1a64(parts.join(fingerprintSeparator).toUtf8());
}

} // namespace

BerthixAppScanner::BerthixAppScanner()
    : m_metadata(hostMetadataLookup())
{
}

BerthixAppScanner::BerthixAppScanner(MetadataLookup metadata)
    : m_metadata(std::move(metadata))
{
}

BerthixAppScanBatch BerthixAppScanner::scan(const QStringList &roots) const
{
    BerthixAppScanBatch batch;
    TextSet seen;
    for (const QString &root : roots) {
        const QString canonicalRoot = BerthixAppCatalogPath::canonical(root);
        if (seen.contains(canonicalRoot))
            continue;
        seen.insert(canonicalRoot);
        batch.rootResults.append(scanRoot(canonicalRoot));
    }
    return batch;
}

BerthixAppRootScanResult BerthixAppScanner::scanRoot(const QString &root) const
{
    const QString canonicalRoot = BerthixAppCatalogPath::canonical(root);
    if (!QFileInfo(canonicalRoot).isDir())
        return BerthixAppRootScanResult::failure(canonicalRoot, QStringLiteral("Scan root is unavailable"));

    ApplicationWalk walk;
    walk.enter(QFile::encodeName(canonicalRoot));
    if (walk.firstError)
        return BerthixAppRootScanResult::failure(canonicalRoot, *walk.firstError);

    QList<BerthixAppCatalogRecord> records;
    QHash<QString, qsizetype> indexByPath;
    for (const QByteArray &item : std::as_const(walk.applicationItems)) {
        std::optional<BerthixAppCatalogRecord> record = appRecord(QFile::decodeName(item), canonicalRoot);
        if (!record)
            continue;
        const auto existing = indexByPath.constFind(record->app().path());
        if (existing != indexByPath.cend()) {
            records[*existing] = std::move(*record);
        } else {
            indexByPath.insert(record->app().path(), records.size());
            records.append(std::move(*record));
        }
    }

    const NameOrder order;
    std::stable_sort(records.begin(), records.end(),
                     [&order](const BerthixAppCatalogRecord &lhs, const BerthixAppCatalogRecord &rhs) {
                         if (!textEquals(lhs.app().name(), rhs.app().name()))
                             return order.less(lhs.app().name(), rhs.app().name());
                         return order.less(lhs.app().path(), rhs.app().path());
                     });
    return BerthixAppRootScanResult::success(canonicalRoot, std::move(records));
}

std::optional<BerthixAppCatalogRecord> BerthixAppScanner::appRecord(const QString &itemPath,
                                                                    const QString &scanRoot) const
{
    const QString bundlePath = BerthixAppCatalogPath::canonical(itemPath);
    const QString infoPath = bundlePath + QStringLiteral("/Contents/Info.plist");
    const std::optional<AppBundleInfo> info = AppBundleInfo::read(infoPath);
    if (!info)
        return std::nullopt;

    QString name = shownName(bundlePath);
    if (name.isEmpty())
        name = info->displayName.value_or(info->bundleName.value_or(withoutExtension(QFileInfo(bundlePath).fileName())));
    const std::optional<QString> iconPath = resolveIconPath(bundlePath, *info);

    const std::optional<FileAttributes> bundleAttributes = FileAttributes::of(bundlePath);
    const std::optional<BerthixAppUsageMetadata> metadata =
        m_metadata ? m_metadata(bundlePath) : std::optional<BerthixAppUsageMetadata>();
    std::optional<QZDate> lastUsed = metadata ? metadata->lastUsed : std::nullopt;
    if (!lastUsed && bundleAttributes)
        lastUsed = BaseTime::fromSecondsSince1970(bundleAttributes->modifiedSecondsSince1970);
    const qint64 useCount = metadata ? metadata->useCount.value_or(0) : 0;

    const BerthixDockApp app(info->bundleIdentifier, bundlePath, std::move(name), iconPath, lastUsed, useCount,
                             std::nullopt);
    return BerthixAppCatalogRecord(app, scanRoot,
                                   fingerprint(bundlePath, *info, bundleAttributes, infoPath, iconPath));
}
