#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Dock/DockPlist.h>

// The tile dictionaries Berthix writes into the Dock's "persistent-apps", and the identities ("GUID") they carry.
namespace BerthixSystem::DockTileWriter {

// The Dock's pinned tiles by bundle identifier; the first tile of an identifier wins.
QHash<QString, DockPlist::Dictionary> existingTiles(const DockPlist::Dictionary &dock);

// The tile for an application. An existing tile of the same application at the same path is kept with its
// identity, bookmark and extra keys; any other tile is built new.
DockPlist::Dictionary applicationTile(const BerthixDockApp &app, const DockPlist::Dictionary *existing);
// A separator tile holds only its tile type; an unknown separator type is written as a small spacer.
DockPlist::Dictionary separatorTile(const QString &separatorType);

// The identities taken by the tiles of "persistent-apps", "recent-apps" and "persistent-others".
QSet<std::int64_t> collectUsedGUIDs(const DockPlist::Dictionary &dock);
// A random identity in 1…4294967295 that is not in `usedGUIDs`; it is added there.
std::int64_t nextGUID(QSet<std::int64_t> &usedGUIDs);
// Gives every tile that has a "tile-data" dictionary a new identity; separators keep theirs.
void refreshGUIDs(QList<DockPlist::Dictionary> &tiles, QSet<std::int64_t> &usedGUIDs);

} // namespace BerthixSystem::DockTileWriter
