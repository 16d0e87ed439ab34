#include "AppScanner.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <BaseFingerprint/FileRevision.h>
#include <BaseFingerprint/StableHash.h>

#include <BerthixCatalog/AppBundleFiles.h>
#include <BerthixCatalog/AppBundleInfo.h>
#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppNameOrder.h>
#include <BerthixCatalog/AppUsageMetadata.h>
#include <BerthixDomain/CanonicalText.h>

using namespace BerthixCatalog;

using BerthixDomain::TextSet;
using BaseFingerprint::FileRevision;

namespace {

constexpr char fingerprintSeparator = 0x1f;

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
    QStringView fileName = QStringView(bundlePath).mid(bundlePath.lastIndexOf(u'/') + 1);
    if (fileName.endsWith(u".app", Qt::CaseInsensitive))
        fileName.chop(4);
    return fileName.toString();
}

// The fingerprint's text, written as UTF-8 into one buffer as it is made: the bytes that the whole text converted at
// once would give, since a separator stands between any two parts.
class FingerprintText
{
public:
    void add(QStringView text)
    {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + 3 * text.size());
        m_bytes.resize(writeUtf8(text, m_bytes.data() + at) - m_bytes.data());
    }
    void add(const std::optional<FileRevision> &revision)
    {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + qsizetype(FileRevision::textCapacity));
        m_bytes.resize(FileRevision::writeText(revision, '|', m_bytes.data() + at) - m_bytes.data());
    }
    void separate() { m_bytes.append(fingerprintSeparator); }

    QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }

private:
    QVarLengthArray<char, 2048> m_bytes;
};

QString fingerprint(const QString &bundlePath, const AppBundleInfo &info,
                    const std::optional<FileRevision> &bundleAttributes,
                    const std::optional<FileRevision> &infoAttributes, const std::optional<ResolvedItem> &icon)
{
    FingerprintText text;
    for (const QString *part : {&bundlePath, &info.bundleIdentifier, &info.shortVersion, &info.version}) {
        text.add(*part);
        text.separate();
    }
    text.add(bundleAttributes);
    text.separate();
    text.add(infoAttributes);
    text.separate();
    if (icon)
        text.add(icon->path);
    text.separate();
    text.add(icon ? icon->attributes : std::nullopt);
    return BaseFingerprint::stableHashText(text.bytes());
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

// By name, and by path where names are the same text. Each name's canonical form is made once, not once per
// comparison, and the records move once, into their places: a sort that moved them would move each many times.
QList<BerthixAppCatalogRecord> inNameOrder(QList<BerthixAppCatalogRecord> records)
{
    const NameOrder order;
    std::vector<QString> canonicalNames;
    canonicalNames.reserve(std::size_t(records.size()));
    for (const BerthixAppCatalogRecord &record : std::as_const(records))
        canonicalNames.push_back(BerthixDomain::canonicalForm(record.app().name()));
    std::vector<qsizetype> positions(std::size_t(records.size()));
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype lhs, qsizetype rhs) {
        const BerthixDockApp &left = std::as_const(records)[lhs].app();
        const BerthixDockApp &right = std::as_const(records)[rhs].app();
        if (canonicalNames[std::size_t(lhs)] != canonicalNames[std::size_t(rhs)])
            return order.less(left.name(), right.name());
        return order.less(left.path(), right.path());
    });
    QList<BerthixAppCatalogRecord> sorted;
    sorted.reserve(records.size());
    for (const qsizetype position : positions)
        sorted.append(std::move(records[position]));
    return sorted;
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
            record = appRecord(itemPath, BundleLocation{item.folder, item.name}, canonicalRoot, metadata);
        } else {
            anyResolved = true;
            QString bundlePath = BerthixAppCatalogPath::canonical(itemPath);
            const QByteArray encoded = QFile::encodeName(bundlePath);
            record = appRecord(std::move(bundlePath), BundleLocation{AT_FDCWD, encoded}, canonicalRoot, metadata);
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

    return BerthixAppRootScanResult::success(canonicalRoot, inNameOrder(std::move(records)));
}

std::optional<BerthixAppCatalogRecord> BerthixAppScanner::appRecord(QString bundlePath, const BundleLocation &bundle,
                                                                    const QString &scanRoot,
                                                                    const MetadataLookup &metadata)
{
    const std::optional<InfoPlistFile> infoFile = readInfoPlist(bundle, bundlePath);
    if (!infoFile)
        return std::nullopt;
    const std::optional<AppBundleInfo> info = AppBundleInfo::fromBytes(infoFile->bytes);
    if (!info)
        return std::nullopt;

    QString name = shownName(bundlePath);
    if (name.isEmpty())
        name =
            info->displayName.value_or(info->bundleName.value_or(withoutExtension(QFileInfo(bundlePath).fileName())));
    const std::optional<ResolvedItem> icon = resolveIcon(bundle, bundlePath, info->iconName, infoFile->linkFree);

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
