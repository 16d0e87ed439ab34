#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <BerthixSystem/Dock/DockPlist.h>

// Dock domains written as XML property lists, as `defaults export` prints them, so that tests read like the
// Dock's own files.
namespace DockTesting {

QString escaped(const QString &text);

struct AppTile
{
    QString bundleID = {};
    QString url = {};
    QString label = {};
    std::optional<std::int64_t> guid = std::nullopt;
    QString tileType = QStringLiteral("file-tile");
    // Raw XML added to the tile-data dictionary (for example a "book" entry).
    QString extraTileData = {};
};

QString appTile(const AppTile &tile);
// The usual application tile: a file URL of the bundle path taken as a directory, labelled with `label`.
QString appTile(const QString &bundleID, const QString &bundlePath, const QString &label,
                std::optional<std::int64_t> guid = std::nullopt);
QString separatorTile(const QString &tileType);

// An array of tiles under `key`.
QString tileArray(const QString &key, const QStringList &tiles);
QString booleanEntry(const QString &key, bool value);

// A whole domain from raw top-level entries.
QByteArray domain(const QStringList &entries);
// A domain holding only "persistent-apps" with the given tiles, plus the raw extra entries.
QByteArray pinnedDomain(const QStringList &tiles, const QStringList &extraEntries = {});

// A domain's bytes read back as the store reads them; a malformed domain throws.
BerthixSystem::DockPlist::Dictionary parse(const QByteArray &bytes);

} // namespace DockTesting
