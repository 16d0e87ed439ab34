#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixSystem/Dock/DockPlist.h>

// The Dock's tile dictionaries as Berthix reads them.
namespace BerthixSystem::DockTiles {

// Separator type of the domain ("small-spacer", "spacer") to the Dock's tile type.
const QHash<QString, QString> &separatorTileTypes();
// The separator type whose tile type this is; absent for every other tile type and for no tile type.
std::optional<QString> separatorType(const std::optional<QString> &tileType);
// The separator type of a tile whose "tile-type" is a separator's.
std::optional<QString> separatorType(const DockPlist::Dictionary &tile);

// The path of the file URL text: percent-decoded, without a trailing slash. Text without a scheme is a bare
// path; text that is no valid URL gives none.
std::optional<QString> pathFromURLText(const QString &urlText);
// The application path of a tile-data dictionary, from "file-data" / "_CFURLString".
std::optional<QString> appPath(const DockPlist::Dictionary &tileData);
// The file URL text the Dock stores for an application bundle: the path as a directory, percent-encoded.
QString directoryURLText(const QString &path);

// The modification time of the item at the path in whole seconds since 1970 (toward zero); 0 when unreadable.
std::int64_t fileModificationDateSeconds(const QString &path);

// The most tiles a Dock may hold for Berthix to read it: a Dock shows a few hundred at most, and every reading of a
// larger one (an export, its parse, the fingerprints) costs time in proportion.
constexpr qsizetype tileLimit = 2000;
// The tiles of the Dock's three tile lists ("persistent-apps", "persistent-others", "recent-apps"), whatever they hold.
qsizetype tileCount(const DockPlist::Dictionary &dock);

// "persistent-apps" when it is an array of dictionaries, else an empty list.
QList<DockPlist::Dictionary> pinnedTiles(const DockPlist::Dictionary &dock);
// "recent-apps" when "show-recents" is a true number and "recent-apps" an array of dictionaries, else empty.
QList<DockPlist::Dictionary> shownRecentTiles(const DockPlist::Dictionary &dock);

// The layout items of the tiles in order: separators as separator items, readable application tiles as app
// items (each application once, at its first readable tile); everything else is skipped.
QList<BerthixDockLayoutItem> dockItems(const QList<DockPlist::Dictionary> &tiles);

} // namespace BerthixSystem::DockTiles
