// Translation between the configuration and the rows of the state database.
#include "BerthixConfigStore.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <BaseDatabase/QZSQLiteValues.h>
#include <BaseTime/QZDate.h>
#include <HostPaths/HostPaths.h>

#include <algorithm>

using BaseDatabase::bindValue;

namespace {

// Dates are stored as real seconds since 1970; a null column gives no date.
std::optional<QZDate> dateFromColumn(const SQLite::Column &column)
{
    const std::optional<double> seconds = BaseDatabase::optionalReal(column);
    return seconds ? std::optional(BaseTime::fromSecondsSince1970(*seconds)) : std::nullopt;
}

// The inverse of dateFromColumn: no date gives no value.
std::optional<double> dateToColumn(const std::optional<QZDate> &date)
{
    return date ? std::optional(BaseTime::toSecondsSince1970(*date)) : std::nullopt;
}

// Collects the first column of every row, as text, in the order the query returns them.
QStringList textColumn(SQLite::Database &connection, const char *query)
{
    QStringList values;
    SQLite::Statement statement(connection, query);
    while (statement.executeStep())
        values.append(BaseDatabase::text(statement.getColumn(0)));
    return values;
}

// A key missing from the map gives no value, so that column gets no path for this bundle ID.
std::optional<QString> valueFor(const BerthixDomain::TextMap<QString> &map, const BerthixDomain::CanonicalText &key)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() ? std::nullopt : std::optional(*found);
}

} // namespace

// The static local is built once, on the first call; C++ runs that initialisation only once even
// with concurrent callers.
const QStringList &BerthixConfigStore::defaultScanPaths()
{
    static const QStringList paths = BerthixConfig::defaultScanPaths();
    return paths;
}

BerthixConfig BerthixConfigStore::loadConfiguration(QZSQLiteDatabase &database)
{
    return database.read(QStringLiteral("load"), [](SQLite::Database &connection) {
        // replaceConfiguration only ever writes the row with id 1. A database without it is
        // treated as an invalid schema.
        SQLite::Statement settings(connection, "SELECT * FROM app_settings WHERE id = 1");
        if (!settings.executeStep())
            throw BerthixConfigStoreError::invalidDatabaseSchema();

        // This statement is prepared here but stepped only after every item row has been grouped
        // by profile name.
        SQLite::Statement profileRows(connection, "SELECT * FROM profiles ORDER BY position");
        QHash<QString, QList<BerthixDockLayoutItem>> layouts;
        SQLite::Statement itemRows(connection, "SELECT * FROM profile_dock_items ORDER BY profile_name, position");
        while (itemRows.executeStep()) {
            // Items arrive ordered by profile and position, so each profile's list is built in
            // stored order. Rows whose profile name has no profile row are grouped but never read.
            layouts[BaseDatabase::text(itemRows.getColumn("profile_name"))].append(
                BerthixDockLayoutItem::persisted(BaseDatabase::optionalText(itemRows.getColumn("bundle_id")),
                                                 BaseDatabase::optionalText(itemRows.getColumn("app_path")),
                                                 BaseDatabase::optionalText(itemRows.getColumn("display_name")),
                                                 BaseDatabase::optionalText(itemRows.getColumn("icon_path")),
                                                 BaseDatabase::optionalText(itemRows.getColumn("item_type"))));
        }
        QStringList profileOrder;
        BerthixConfig::ProfileMap profiles;
        while (profileRows.executeStep()) {
            const QString name = BaseDatabase::text(profileRows.getColumn("name"));
            profileOrder.append(name);
            // layouts.value gives an empty list for a profile that has no item rows.
            profiles.insert(name, BerthixProfile{layouts.value(name),
                                                 BaseDatabase::boolean(profileRows.getColumn("hide_non_running")),
                                                 dateFromColumn(profileRows.getColumn("created_at"))});
        }

        BerthixGlobalIconConfig globalIcons;
        SQLite::Statement iconRows(connection, "SELECT * FROM global_icons ORDER BY bundle_id");
        while (iconRows.executeStep()) {
            const QString bundleID = BaseDatabase::text(iconRows.getColumn("bundle_id"));
            // Each nullable path column fills its map only when the row has a value, so one row
            // can feed any mix of the four maps.
            const auto put = [&iconRows, &bundleID](BerthixDomain::TextMap<QString> &map, const char *column) {
                if (const auto path = BaseDatabase::optionalText(iconRows.getColumn(column)))
                    map.insert(bundleID, *path);
            };
            put(globalIcons.customIcons, "custom_icon_path");
            put(globalIcons.manualCustomIcons, "manual_custom_icon_path");
            put(globalIcons.aliasAppMappings, "alias_app_path");
            put(globalIcons.pendingIconApplications, "pending_icon_path");
            if (BaseDatabase::boolean(iconRows.getColumn("style_excluded")))
                globalIcons.styleExcludedBundleIDs.insert(bundleID);
        }
        // Scan paths are normalised with the defaults on load, so the defaults lead the list even
        // when the file lacks them.
        const QStringList scanPaths = textColumn(connection, "SELECT path FROM scan_paths ORDER BY position");
        const QStringList appOrder = textColumn(connection, "SELECT bundle_id FROM app_order ORDER BY position");

        // The settings statement still sits on its single row, so its columns are read here, after
        // the other queries.
        globalIcons.activeStyle = BaseDatabase::optionalText(settings.getColumn("active_style"));
        globalIcons.revision = BaseDatabase::integer(settings.getColumn("icon_revision"));
        return BerthixConfig(
            BaseDatabase::integer(settings.getColumn("config_version")),
            BaseDatabase::integer(settings.getColumn("alias_format_version")),
            BaseDatabase::integer(settings.getColumn("dock_persistence_format_version")), appOrder,
            BaseDatabase::text(settings.getColumn("grid_sort_mode")), normalizedScanPaths(scanPaths, true),
            BaseDatabase::text(settings.getColumn("active_profile")), profileOrder, profiles, globalIcons,
            BaseDatabase::optionalText(settings.getColumn("last_successfully_applied_profile_name")));
    });
}

// The settings row is upserted, then profiles with their items, global icons, scan paths and app
// order are each cleared and rewritten. Positions are list indices, which loadConfiguration orders
// by.
void BerthixConfigStore::replaceConfiguration(const BerthixConfig &config, SQLite::Database &connection)
{
    // Insert or update keeps exactly one settings row, with id 1, whether or not one exists yet.
    SQLite::Statement settings(connection,
                               "INSERT INTO app_settings (id, config_version, alias_format_version,\n"
                               "    dock_persistence_format_version, grid_sort_mode, active_profile, active_style,\n"
                               "    icon_revision, last_successfully_applied_profile_name)\n"
                               "VALUES (1, :configVersion, :aliasFormatVersion, :dockPersistenceFormatVersion,\n"
                               "    :gridSortMode, :activeProfile, :activeStyle, :iconRevision,\n"
                               "    :lastSuccessfullyAppliedProfileName)\n"
                               "ON CONFLICT(id) DO UPDATE SET\n"
                               "    config_version = excluded.config_version,\n"
                               "    alias_format_version = excluded.alias_format_version,\n"
                               "    dock_persistence_format_version = excluded.dock_persistence_format_version,\n"
                               "    grid_sort_mode = excluded.grid_sort_mode,\n"
                               "    active_profile = excluded.active_profile,\n"
                               "    active_style = excluded.active_style,\n"
                               "    icon_revision = excluded.icon_revision,\n"
                               "    last_successfully_applied_profile_name = "
                               "excluded.last_successfully_applied_profile_name");
    bindValue(settings, ":configVersion", std::int64_t(config.version));
    bindValue(settings, ":aliasFormatVersion", std::int64_t(config.aliasFormatVersion));
    bindValue(settings, ":dockPersistenceFormatVersion", std::int64_t(config.dockPersistenceFormatVersion));
    bindValue(settings, ":gridSortMode", config.gridSortMode);
    bindValue(settings, ":activeProfile", config.activeProfile);
    bindValue(settings, ":activeStyle", config.globalIcons.activeStyle);
    bindValue(settings, ":iconRevision", std::int64_t(config.globalIcons.revision));
    bindValue(settings, ":lastSuccessfullyAppliedProfileName", config.lastSuccessfullyAppliedProfileName);
    settings.exec();

    // Both profile tables are emptied before any profile is rewritten, so a removed profile leaves
    // no rows behind.
    connection.exec("DELETE FROM profile_dock_items");
    connection.exec("DELETE FROM profiles");
    SQLite::Statement insertProfile(connection, "INSERT INTO profiles (name, position, hide_non_running, created_at)\n"
                                                "VALUES (:name, :position, :hideNonRunning, :createdAt)");
    SQLite::Statement insertItem(connection,
                                 "INSERT INTO profile_dock_items (profile_name, position, bundle_id, app_path,\n"
                                 "    display_name, icon_path, item_type)\n"
                                 "VALUES (:profileName, :position, :bundleID, :appPath, :displayName, :iconPath,\n"
                                 "    :itemType)");
    // A position is the index in profileOrder. A name without a profile is skipped but still uses
    // its index: the order [A, X, B] with no X gives A at 0 and B at 2. Profiles missing from
    // profileOrder are not written.
    for (qsizetype index = 0; index < config.profileOrder.size(); ++index) {
        const QString &name = config.profileOrder[index];
        const auto profile = config.profiles.constFind(name);
        if (profile == config.profiles.constEnd())
            continue; // the index still counts
        // Each prepared statement is reset before being bound again for the next row.
        insertProfile.reset();
        bindValue(insertProfile, ":name", name);
        bindValue(insertProfile, ":position", std::int64_t(index));
        bindValue(insertProfile, ":hideNonRunning", std::int64_t(profile->hideNonRunning ? 1 : 0));
        bindValue(insertProfile, ":createdAt", dateToColumn(profile->createdAt));
        insertProfile.exec();
        // Item positions run from 0 within each profile.
        for (qsizetype position = 0; position < profile->dockLayout.size(); ++position) {
            const BerthixDockLayoutItem &item = profile->dockLayout[position];
            insertItem.reset();
            bindValue(insertItem, ":profileName", name);
            bindValue(insertItem, ":position", std::int64_t(position));
            bindValue(insertItem, ":bundleID", item.bundleID());
            bindValue(insertItem, ":appPath", item.appPath());
            bindValue(insertItem, ":displayName", item.displayName());
            bindValue(insertItem, ":iconPath", item.iconPath());
            bindValue(insertItem, ":itemType", item.itemType());
            insertItem.exec();
        }
    }

    connection.exec("DELETE FROM global_icons");
    const BerthixGlobalIconConfig &icons = config.globalIcons;
    // One row goes in per bundle ID that appears in any of the four maps or in the excluded set.
    BerthixDomain::TextSet bundleIDs = icons.styleExcludedBundleIDs;
    for (const auto *map :
         {&icons.customIcons, &icons.manualCustomIcons, &icons.aliasAppMappings, &icons.pendingIconApplications}) {
        for (auto entry = map->keyBegin(); entry != map->keyEnd(); ++entry)
            bundleIDs.insert(*entry);
    }
    // Sorted, so rows go in by bundle ID, the order loadConfiguration reads them.
    QList<BerthixDomain::CanonicalText> sortedBundleIDs(bundleIDs.begin(), bundleIDs.end());
    std::sort(sortedBundleIDs.begin(), sortedBundleIDs.end());
    SQLite::Statement insertIcon(connection,
                                 "INSERT INTO global_icons (bundle_id, custom_icon_path, manual_custom_icon_path,\n"
                                 "    style_excluded, alias_app_path, pending_icon_path)\n"
                                 "VALUES (:bundleID, :customIconPath, :manualCustomIconPath, :styleExcluded,\n"
                                 "    :aliasAppPath, :pendingIconPath)");
    for (const BerthixDomain::CanonicalText &bundleID : sortedBundleIDs) {
        insertIcon.reset();
        bindValue(insertIcon, ":bundleID", bundleID.text());
        bindValue(insertIcon, ":customIconPath", valueFor(icons.customIcons, bundleID));
        bindValue(insertIcon, ":manualCustomIconPath", valueFor(icons.manualCustomIcons, bundleID));
        // The exclusion flag is stored as 1 or 0, read back by BaseDatabase::boolean.
        bindValue(insertIcon, ":styleExcluded", std::int64_t(icons.styleExcludedBundleIDs.contains(bundleID) ? 1 : 0));
        bindValue(insertIcon, ":aliasAppPath", valueFor(icons.aliasAppMappings, bundleID));
        bindValue(insertIcon, ":pendingIconPath", valueFor(icons.pendingIconApplications, bundleID));
        insertIcon.exec();
    }

    connection.exec("DELETE FROM scan_paths");
    // Positional parameters: 1 is the index, 2 the path.
    SQLite::Statement insertScanPath(connection, "INSERT INTO scan_paths (position, path) VALUES (?, ?)");
    for (qsizetype index = 0; index < config.scanPaths.size(); ++index) {
        insertScanPath.reset();
        insertScanPath.bind(1, std::int64_t(index));
        bindValue(insertScanPath, 2, config.scanPaths[index]);
        insertScanPath.exec();
    }

    connection.exec("DELETE FROM app_order");
    // App order is stored like the scan paths: the list index is the position.
    SQLite::Statement insertAppOrder(connection, "INSERT INTO app_order (position, bundle_id) VALUES (?, ?)");
    for (qsizetype index = 0; index < config.appOrder.size(); ++index) {
        insertAppOrder.reset();
        insertAppOrder.bind(1, std::int64_t(index));
        bindValue(insertAppOrder, 2, config.appOrder[index]);
        insertAppOrder.exec();
    }
}

QStringList BerthixConfigStore::normalizedScanPaths(const QStringList &paths, bool includingDefaults)
{
    // With defaults, they come first, so a user path equal to a default is the one dropped.
    const QStringList candidates = includingDefaults ? defaultScanPaths() + paths : paths;
    const HostPaths host = HostPaths::processDefault();
    QSet<QString> seenKeys;
    QStringList normalized;
    for (const QString &candidate : candidates) {
        // Blank and whitespace-only entries are dropped.
        const QString trimmed = candidate.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Duplicates are judged on the tilde-expanded, cleaned form; the first occurrence wins.
        // For example, " /opt/apps/./ " becomes "/opt/apps", and a later "/opt/apps" is dropped.
        const QString key = QDir::cleanPath(host.expandingTilde(trimmed));
        if (seenKeys.contains(key))
            continue;
        seenKeys.insert(key);
        // A path written exactly as a default keeps that written form, such as "~/Applications".
        // Every other path is stored expanded and cleaned.
        normalized.append(defaultScanPaths().contains(trimmed) ? trimmed : key);
    }
    return normalized;
}
