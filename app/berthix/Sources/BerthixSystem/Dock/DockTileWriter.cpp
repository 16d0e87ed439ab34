/*
 * Builds the tile dictionaries written into "persistent-apps" and hands out their GUIDs.
 * existingTiles indexes the current pinned tiles by bundle identifier. applicationTile starts from
 * such a tile when its path still matches, then overwrites the keys that describe the application.
 * collectUsedGUIDs, nextGUID and refreshGUIDs share one set of taken identities, so each new GUID
 * differs from the Dock's tiles and from those issued earlier with the same set.
 */
#include "DockTileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <BerthixSystem/Dock/DockBookmark.h>
#include <BerthixSystem/Dock/DockManagedState.h>
#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem::DockTileWriter {

namespace {

const QString tileDataKey = QStringLiteral("tile-data");
const QString tileTypeKey = QStringLiteral("tile-type");
const QString guidKey = QStringLiteral("GUID");

// The Dock's numeric codes for a file URL string and for an application file.
constexpr std::int64_t fileURLStringType = 15;
constexpr std::int64_t applicationFileType = 41;

// Paths are compared after cleanPath, so /Applications//Foo.app and /Applications/Foo.app match; a
// tile without tile-data or a readable URL is never reused.
bool reusable(const DockPlist::Dictionary &existing, const QString &appPath)
{
    const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(existing, tileDataKey));
    if (!tileData)
        return false;
    const std::optional<QString> path = DockTiles::appPath(*tileData);
    return path && QDir::cleanPath(*path) == QDir::cleanPath(appPath);
}

} // namespace

QHash<QString, DockPlist::Dictionary> existingTiles(const DockPlist::Dictionary &dock)
{
    QHash<QString, DockPlist::Dictionary> tiles;
    for (const DockPlist::Dictionary &tile : DockTiles::pinnedTiles(dock)) {
        const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(tile, tileDataKey));
        if (!tileData)
            continue;
        const std::optional<QString> bundleID =
            DockPlist::text(DockPlist::entry(*tileData, QStringLiteral("bundle-identifier")));
        // The contains check keeps the first tile of a bundle identifier; tiles without one are
        // left out.
        if (bundleID && !tiles.contains(*bundleID))
            tiles.insert(*bundleID, tile);
    }
    return tiles;
}

DockPlist::Dictionary applicationTile(const BerthixDockApp &app, const DockPlist::Dictionary *existing)
{
    // A tile at another path is dropped whole, with its GUID and bookmark, and the new tile gets
    // no GUID here.
    DockPlist::Dictionary tile = existing && reusable(*existing, app.path()) ? *existing : DockPlist::Dictionary();
    const DockPlist::Dictionary *startData = DockPlist::dictionary(DockPlist::entry(tile, tileDataKey));
    // Starting from the reused tile-data keeps the keys this function does not set.
    DockPlist::Dictionary tileData = startData ? *startData : DockPlist::Dictionary();

    DockPlist::Dictionary fileData;
    fileData.set(QStringLiteral("_CFURLString"), DockPlist::Value::text(DockTiles::directoryURLText(app.path())));
    fileData.set(QStringLiteral("_CFURLStringType"), DockPlist::Value::integer(fileURLStringType));

    tileData.set(QStringLiteral("bundle-identifier"), DockPlist::Value::text(app.bundleID()));
    tileData.set(QStringLiteral("dock-extra"), DockPlist::Value::boolean(false));
    tileData.set(QStringLiteral("file-data"), DockPlist::Value(fileData));
    tileData.set(QStringLiteral("file-label"), DockPlist::Value::text(app.name()));
    // Unreadable paths give 0. parent-mod-date is taken from the containing directory,
    // /Applications for /Applications/Foo.app.
    tileData.set(QStringLiteral("file-mod-date"),
                 DockPlist::Value::integer(DockTiles::fileModificationDateSeconds(app.path())));
    tileData.set(QStringLiteral("file-type"), DockPlist::Value::integer(applicationFileType));
    tileData.set(QStringLiteral("is-beta"), DockPlist::Value::boolean(false));
    tileData.set(QStringLiteral("parent-mod-date"),
                 DockPlist::Value::integer(DockTiles::fileModificationDateSeconds(QFileInfo(app.path()).path())));
    // A reused tile keeps its bookmark. A new one is made only when absent, and the key stays
    // absent when minimalBookmark gives none.
    if (!DockPlist::entry(tileData, QStringLiteral("book"))) {
        if (const std::optional<QByteArray> bookmark = DockBookmark::minimalBookmark(app.path()))
            tileData.set(QStringLiteral("book"), DockPlist::Value::data(*bookmark));
    }

    tile.set(tileTypeKey, DockPlist::Value::text(QStringLiteral("file-tile")));
    tile.set(tileDataKey, DockPlist::Value(tileData));
    return tile;
}

DockPlist::Dictionary separatorTile(const QString &separatorType)
{
    DockPlist::Dictionary tile;
    tile.set(tileTypeKey, DockPlist::Value::text(DockTiles::separatorTileTypes().value(
                              separatorType, QStringLiteral("small-spacer-tile"))));
    return tile;
}

QSet<std::int64_t> collectUsedGUIDs(const DockPlist::Dictionary &dock)
{
    QSet<std::int64_t> used;
    for (const QString &key :
         {QStringLiteral("persistent-apps"), QStringLiteral("recent-apps"), QStringLiteral("persistent-others")}) {
        const std::optional<QList<DockPlist::Dictionary>> tiles =
            DockPlist::dictionaryArray(DockPlist::entry(dock, key));
        // A list that is missing or not an array of dictionaries adds nothing.
        for (const DockPlist::Dictionary &tile : tiles.value_or(QList<DockPlist::Dictionary>())) {
            if (const std::optional<std::int64_t> identity = DockManagedState::guid(tile))
                used.insert(*identity);
        }
    }
    return used;
}

std::int64_t nextGUID(QSet<std::int64_t> &usedGUIDs)
{
    std::int64_t identity = 0;
    do {
        // bounded excludes its upper end, so values run from 1 to 4294967295. A taken value is
        // drawn again, and the insert below reserves the result for later calls with the same set.
        identity = static_cast<std::int64_t>(QRandomGenerator::system()->bounded(quint64(1), quint64(4294967296)));
    } while (usedGUIDs.contains(identity));
    usedGUIDs.insert(identity);
    return identity;
}

void refreshGUIDs(QList<DockPlist::Dictionary> &tiles, QSet<std::int64_t> &usedGUIDs)
{
    for (DockPlist::Dictionary &tile : tiles) {
        // Separators, which have no tile-data, are skipped.
        if (DockPlist::dictionary(DockPlist::entry(tile, tileDataKey)))
            tile.set(guidKey, DockPlist::Value::integer(nextGUID(usedGUIDs)));
    }
}

} // namespace BerthixSystem::DockTileWriter
