/*
 * Reads Dock tile dictionaries as Berthix sees them: separator types, application paths from file
 * URLs, modification times, tile counts, and the pinned and recent lists. dockItems ties these
 * together, turning an ordered tile list into layout items through separatorType, appPath and
 * nameFromPath. Missing or wrongly typed entries give absent values or empty lists.
 */
#include "DockTiles.h"

#include <QFile>
#include <QSet>
#include <QUrl>

#include <cmath>

#include <sys/stat.h>

namespace BerthixSystem::DockTiles {

namespace {

const QString tileTypeKey = QStringLiteral("tile-type");
const QString tileDataKey = QStringLiteral("tile-data");

// The bundle's file name without its extension: /Applications/Foo.Bar.app is named Foo.Bar.
QString nameFromPath(const QString &path)
{
    const QString fileName = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name whose only dot is its first character, such as .hidden, whole; a name
    // without a dot is returned as is.
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

const QHash<QString, QString> &separatorTileTypes()
{
    // Built once on first call; both lookup directions read this one map.
    static const QHash<QString, QString> map = {
        {QStringLiteral("small-spacer"), QStringLiteral("small-spacer-tile")},
        {QStringLiteral("spacer"), QStringLiteral("spacer-tile")},
    };
    return map;
}

std::optional<QString> separatorType(const std::optional<QString> &tileType)
{
    if (!tileType)
        return std::nullopt;
    for (auto it = separatorTileTypes().cbegin(); it != separatorTileTypes().cend(); ++it) {
        if (it.value() == *tileType)
            return it.key();
    }
    return std::nullopt;
}

std::optional<QString> separatorType(const DockPlist::Dictionary &tile)
{
    return separatorType(DockPlist::text(DockPlist::entry(tile, tileTypeKey)));
}

std::optional<QString> pathFromURLText(const QString &urlText)
{
    // Strict parsing rejects what the platform's URL parser rejects: raw spaces, stray "%", broken hosts.
    const QUrl url(urlText, QUrl::StrictMode);
    // Empty text is refused outright, whatever QUrl makes of it.
    if (urlText.isEmpty() || !url.isValid())
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

std::optional<QString> appPath(const DockPlist::Dictionary &tileData)
{
    const DockPlist::Dictionary *fileData =
        DockPlist::dictionary(DockPlist::entry(tileData, QStringLiteral("file-data")));
    if (!fileData)
        return std::nullopt;
    const std::optional<QString> urlText = DockPlist::text(DockPlist::entry(*fileData, QStringLiteral("_CFURLString")));
    return urlText ? pathFromURLText(*urlText) : std::nullopt;
}

QString directoryURLText(const QString &path)
{
    const QString directory = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    return QUrl::fromLocalFile(directory).toString(QUrl::FullyEncoded);
}

std::int64_t fileModificationDateSeconds(const QString &path)
{
    // The item itself, not what a symbolic link points to.
    struct stat status
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Truncation toward zero gives tv_sec for times after 1970; before it, -2 s plus 0.5 s gives
    // -1.5, written as -1.
    const double seconds = static_cast<double>(status.st_mtim.tv_sec) + status.st_mtim.tv_nsec / 1e9;
    return static_cast<std::int64_t>(std::trunc(seconds));
}

qsizetype tileCount(const DockPlist::Dictionary &dock)
{
    qsizetype count = 0;
    // Counts array elements of any kind, so separators and unreadable entries count toward
    // tileLimit too.
    for (const char *key : {"persistent-apps", "persistent-others", "recent-apps"}) {
        const DockPlist::Value *tiles = DockPlist::entry(dock, QString::fromLatin1(key));
        if (const DockPlist::Array *array = tiles ? tiles->asArray() : nullptr)
            count += qsizetype(array->size());
    }
    return count;
}

QList<DockPlist::Dictionary> pinnedTiles(const DockPlist::Dictionary &dock)
{
    return DockPlist::dictionaryArray(DockPlist::entry(dock, QStringLiteral("persistent-apps")))
        .value_or(QList<DockPlist::Dictionary>());
}

QList<DockPlist::Dictionary> shownRecentTiles(const DockPlist::Dictionary &dock)
{
    const std::optional<double> showRecents = DockPlist::number(DockPlist::entry(dock, QStringLiteral("show-recents")));
    // An absent or zero show-recents hides the recent list entirely.
    if (!showRecents || *showRecents == 0)
        return {};
    return DockPlist::dictionaryArray(DockPlist::entry(dock, QStringLiteral("recent-apps")))
        .value_or(QList<DockPlist::Dictionary>());
}

QList<BerthixDockLayoutItem> dockItems(const QList<DockPlist::Dictionary> &tiles)
{
    QList<BerthixDockLayoutItem> items;
    QSet<QString> seenBundleIDs;
    for (const DockPlist::Dictionary &tile : tiles) {
        // Separators are never deduplicated; each one becomes its own item.
        if (const std::optional<QString> separator = separatorType(tile)) {
            items.append(BerthixDockLayoutItem::separator(*separator));
            continue;
        }
        const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(tile, tileDataKey));
        // Tiles with missing or empty tile-data, with no bundle identifier, or of an application
        // already listed are skipped.
        if (!tileData || tileData->isEmpty())
            continue;
        const std::optional<QString> bundleID =
            DockPlist::text(DockPlist::entry(*tileData, QStringLiteral("bundle-identifier")));
        if (!bundleID || bundleID->isEmpty() || seenBundleIDs.contains(*bundleID))
            continue;
        const std::optional<QString> label = DockPlist::text(DockPlist::entry(*tileData, QStringLiteral("file-label")));
        const std::optional<QString> path = appPath(*tileData);
        if (!path)
            continue;
        // Only now: a tile skipped for lack of a path must not hide a later tile of the same application.
        seenBundleIDs.insert(*bundleID);
        // An empty label falls back to the bundle's file name, e.g. Foo.Bar for
        // /Applications/Foo.Bar.app.
        const QString name = label && !label->isEmpty() ? *label : nameFromPath(*path);
        items.append(BerthixDockLayoutItem::fromApp(
            BerthixDockApp(*bundleID, *path, name, std::nullopt, std::nullopt, 0, std::nullopt)));
    }
    return items;
}

} // namespace BerthixSystem::DockTiles
