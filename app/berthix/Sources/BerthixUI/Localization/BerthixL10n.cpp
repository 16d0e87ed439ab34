/*
 * Maps each Key to its raw string by its position in one array, and looks texts up in one table
 * named "Localizable" under the ":/BerthixUI" resources, tied to the shared localization center.
 * text and format go through toRaw, while resolve accepts any raw string. keyFromRaw and allKeys
 * run the mapping the other way and list it. Counts are written in the center's resolved language.
 * availableKeys reads a language's JSON table straight from the resources to list the keys it
 * defines, and returns an empty set when that file is missing or malformed.
 */
#include "BerthixL10n.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <iterator>

namespace BerthixL10n {

namespace {

// Resource root shared by the table and by the file paths that availableKeys builds, so both name
// the same place.
const QString resourceRoot = QStringLiteral(":/BerthixUI");
// Serves as the table's name and as the base of each JSON file name, as in "Localizable.json".
const QString tableName = QStringLiteral("Localizable");

// In the order of Key. A plain array: deducing a std::array of this many elements folds over every one of them,
// deeper than clang's expression nesting limit.
constexpr const char *rawKeys[] = {
    "action.change_global_icon",
    "action.reset_global_icon",
    "action.remove_from_dock",
    "dock_strip.empty.layout",
    "dock_strip.empty.style_preview",
    "status.open",
    "status.restore_and_quit",
    "status.tooltip",
    "profile.accessibility_label",
    "profile_sidebar.section",
    "sort.custom",
    "sort.recent",
    "sort.name",
    "sort.use_count",
    "sort.color",
    "dock_separator.small",
    "dock_separator.large",
    "dock_store.invalid_plist",
    "dock_store.command_failed",
    "dock_store.invalid_managed_state",
    "dock_store.preference_sync_failed",
    "dock_store.relaunch_timed_out",
    "dock_store.verification_failed",
    "dock_store.too_many_tiles",
    "dock_sync.missing_backup",
    "dock_sync.session_already_restored",
    "config_store.invalid_schema",
    "config_store.incompatible_schema",
    "config_store.persistence_blocked",
    "config_store.save_failed",
    "app_catalog.database_error",
    "app_scanner.root_unavailable",
    "app_scanner.enumeration_failed",
    "dock_layout.duplicate",
    "dock_layout.added",
    "dock_layout.inserted",
    "dock_layout.pinned",
    "dock_layout.removed",
    "dock_layout.reordered",
    "dock_layout.spacer",
    "profile.empty_create_blocked",
    "profile.create_failed",
    "profile.created",
    "profile.next_empty_delete_blocked",
    "profile.delete_failed",
    "profile.deleted",
    "profile.undo_delete_unavailable",
    "profile.empty_undo_blocked",
    "profile.restored",
    "profile.empty_switch_blocked",
    "profile.switch_failed",
    "profile.switched",
    "profile.name_empty",
    "profile.name_taken",
    "profile.rename_failed",
    "profile.renamed",
    "icon.restore_system_failed",
    "icon.restore_system_app_failed",
    "icon.restore_original_app_failed",
    "icon.apply_failed_restored",
    "style_batch.no_icons",
    "style_batch.cancelled_restored",
    "style_batch.failed_restored",
    "style_batch.render_failed",
    "style_batch.apply_temporarily_failed",
    "style_batch.apply_completed",
    "style_batch.reset_summary",
    "style_batch.reset_cancelled",
    "style_batch.nothing_to_reset",
    "style_batch.reset_app_missing",
    "style_batch.reset_failed",
    "style_batch.reset_system_failed",
    "style_batch.reset_completed",
    "style_batch.no_active_style",
    "style_batch.no_missing_icons",
    "style_batch.filled_missing_icons",
    "style_batch.undo_expired",
    "style_batch.undo_failed",
    "style_batch.undo_completed",
    "style_batch.cancel_rollback_failed",
    "style_batch.partial_physical_restore",
    "style_batch.partial_undo_compensation",
    "style_batch.undo_unavailable",
    "style_batch.transaction_active",
    "icon_settings.title",
    "icon_settings.subtitle",
    "icon_settings.mode.accessibility",
    "icon_settings.mode.global",
    "icon_settings.mode.individual",
    "icon_settings.preview.title",
    "icon_settings.preview.system",
    "icon_settings.preview.selected",
    "icon_settings.applied_badge",
    "icon_settings.applied_style",
    "icon_settings.external_preserved",
    "icon_settings.no_applied_style",
    "icon_settings.scope_summary",
    "icon_settings.apply_count",
    "icon_settings.fill_missing",
    "icon_settings.already_applied",
    "icon_settings.search_placeholder",
    "icon_settings.filter.accessibility",
    "icon_settings.filter.all",
    "icon_settings.filter.customized",
    "icon_settings.filter.needs_attention",
    "icon_settings.empty.title",
    "icon_settings.empty.detail",
    "icon_settings.status.system",
    "icon_settings.status.follows_style",
    "icon_settings.status.manual",
    "icon_settings.status.style_excluded",
    "icon_settings.status.awaiting_exit",
    "icon_settings.status.external",
    "icon_settings.status.failed",
    "icon_settings.action.change",
    "icon_settings.action.restore_system",
    "icon_settings.action.follow_style",
    "icon_settings.action.keep_external",
    "icon_settings.action.reapply",
    "icon_settings.action.restore_all",
    "icon_settings.action.undo",
    "icon_settings.choose_icon.title",
    "icon_settings.choose_icon.action",
    "icon_settings.restore_all_confirmation.title",
    "icon_settings.restore_all_confirmation.message",
    "icon_settings.loading.title",
    "icon_settings.loading.detail",
    "icon_settings.processing.title",
    "icon_settings.processing.detail",
    "icon_settings.cancelling.title",
    "icon_settings.cancelling.detail",
    "icon_settings.rolling_back.title",
    "icon_settings.rolling_back.detail",
    "icon_settings.cancel_confirmation.title",
    "common.continue",
    "coordinator.empty_profile",
    "coordinator.config_recovery_warning_title",
    "coordinator.config_development_reset",
    "coordinator.config_blocked_warning_title",
    "coordinator.config_blocked_warning_message",
    "icon.session_restore_failed",
    "icon.session_conflict",
    "coordinator.alias_repair_scanning",
    "coordinator.scanning_apps",
    "coordinator.running_apps_changed",
    "coordinator.dock_settings_changed",
    "coordinator.dock_restore_failed_running",
    "coordinator.layout_changes_discarded",
    "coordinator.app_catalog_updated",
    "coordinator.app_catalog_update_failed",
    "coordinator.only_running_enabled",
    "coordinator.only_running_disabled",
    "coordinator.grid_sorted",
    "coordinator.dock_sorted",
    "coordinator.action_failed",
    "coordinator.unexpected_failure",
    "coordinator.disk_full",
    "coordinator.dock_synced",
    "coordinator.dock_already_matches",
    "coordinator.dock_verification_failed",
    "coordinator.app_not_found",
    "coordinator.custom_icon_updated",
    "coordinator.icon_awaiting_system",
    "coordinator.icon_change_failed_title",
    "coordinator.custom_icon_reset",
    "coordinator.no_dock_apps_to_style",
    "coordinator.layout_editing",
    "coordinator.empty_layout_not_applied",
    "coordinator.layout_saved_synced",
    "coordinator.recovered_pending_icons",
    "coordinator.sync_failed",
    "coordinator.default_scan_path_required",
    "coordinator.scan_path_added",
    "coordinator.scan_path_already_scanned",
    "coordinator.scan_path_removed",
    "common.okay",
    "common.save",
    "common.discard",
    "common.cancel",
    "common.create",
    "common.delete",
    "common.done",
    "common.edit",
    "common.enable",
    "common.disable",
    "common.close",
    "main.window_title",
    "settings.introduction",
    "identity.accessibility_label",
    "identity.help",
    "identity.tooltip",
    "identity.action.quit",
    "main.profiles",
    "main.profile.actions",
    "main.profile.add",
    "main.profile.add_detail",
    "main.profile.created_at",
    "main.profile.delete",
    "main.profile.undo_delete",
    "main.only_running_apps",
    "main.icon_style",
    "main.scan_paths",
    "main.icon_style.active",
    "main.icon_style.tooltip",
    "main.layout.save_tooltip",
    "main.layout.edit_tooltip",
    "main.layout.cancel_tooltip",
    "main.active_profile.editing",
    "main.active_profile.name",
    "main.profile.rename_after_save",
    "main.search.result_count",
    "main.app_count_summary",
    "main.dock_sort_action",
    "main.all_apps",
    "main.app_catalog_empty.title",
    "main.app_catalog_empty.detail",
    "main.search.placeholder",
    "main.save_changes.title",
    "main.save_changes.message",
    "main.save_changes.return_to_editing",
    "main.sync.changed",
    "main.sync.current",
    "main.sync.failed",
    "main.sync.preparing",
    "main.sync.needs_configuration",
    "main.sync.needs_configuration_detail",
    "main.sync.applying",
    "main.sync.applied",
    "main.sync.restoring",
    "main.sync.failure_title",
    "main.choose_icon",
    "main.scan_paths.title",
    "main.scan_paths.message",
    "main.scan_paths.add",
    "main.scan_paths.remove",
    "main.profile.create_message",
    "main.profile.default_name",
    "main.profile.initial_name",
    "main.profile.delete_title",
    "main.profile.delete_message",
    "main.profile.rename_title",
    "main.profile.rename_message",
    "restoration.window_title",
    "restoration.icons",
    "restoration.icons_detail",
    "restoration.dock",
    "restoration.dock_detail",
    "restoration.verification",
    "restoration.verification_detail",
    "restoration.failure_title",
    "restoration.retry",
    "restoration.return_to_app",
    "tile.already_in_dock",
    "tile.add_to_dock",
    "tile.remove_accessibility",
    "tile.not_running",
    "tile.pin_to_profile",
    "tile.system_managed",
    "hidden_dock_items.title",
    "hidden_dock_items.position",
    "hidden_dock_items.running_position",
    "hidden_dock_items.move_left",
    "hidden_dock_items.move_right",
    "relative_date.unknown",
    "relative_date.today",
    "relative_date.yesterday",
    "relative_date.days_ago",
    "relative_date.weeks_ago",
    "style.category.palette",
    "style.category.line_art",
    "style.rose_gold.title",
    "style.rose_gold.description",
    "style.arctic_mist.title",
    "style.arctic_mist.description",
    "style.obsidian.title",
    "style.obsidian.description",
    "style.sakura.title",
    "style.sakura.description",
    "style.amber_dusk.title",
    "style.amber_dusk.description",
    "style.silver_ash.title",
    "style.silver_ash.description",
    "style.deep_ocean.title",
    "style.deep_ocean.description",
    "style.matcha.title",
    "style.matcha.description",
    "style.lavender_haze.title",
    "style.lavender_haze.description",
    "style.midnight_blue.title",
    "style.midnight_blue.description",
    "style.dark_luxe.title",
    "style.dark_luxe.description",
    "style.coral_peach.title",
    "style.coral_peach.description",
    "style.lilac_dream.title",
    "style.lilac_dream.description",
    "style.tiffany_mint.title",
    "style.tiffany_mint.description",
    "style.berry_wine.title",
    "style.berry_wine.description",
    "style.mono.title",
    "style.mono.description",
    "app_catalog.sqlite_error",
    "app_catalog.incompatible_schema",
    "app_catalog.invalid_schema",
    "app_catalog.recovery_failed",
    "app_catalog.open_failed",
    "app_catalog.integrity_check_failed",
};

// Built on the first call and kept for the life of the program; the language guarantees the static
// is initialised once even if first calls race.
const QZLocalizationTable &table()
{
    static const QZLocalizationTable localizable(tableName, resourceRoot, QZLocalizationCenter::shared());
    return localizable;
}

} // namespace

const QList<Key> &allKeys()
{
    // Filled once on first use with one Key per rawKeys entry, in array order, so its size always
    // equals the array's; this needs Key's enumerators to count up from zero without gaps.
    static const QList<Key> keys = [] {
        QList<Key> all;
        // Converts the position back to the enumerator, so index 0 yields the first key of the
        // array.
        for (std::size_t index = 0; index < std::size(rawKeys); ++index)
            all.append(Key(index));
        return all;
    }();
    return keys;
}

QString toRaw(Key key)
{
    // The enumerator's value is used directly as the array index, so every key passed in must be
    // one of Key's enumerators, below the array's size.
    return QLatin1String(rawKeys[std::size_t(key)]);
}

// Linear, exact and case-sensitive comparison over the whole array; an empty or unknown string
// yields nullopt. Because toRaw reads the same array, keyFromRaw(toRaw(k)) gives back k for each
// key whose string appears once.
std::optional<Key> keyFromRaw(const QString &raw)
{
    for (std::size_t index = 0; index < std::size(rawKeys); ++index) {
        // The first match wins, so for a string listed twice only the earlier Key is returned.
        if (raw == QLatin1String(rawKeys[index]))
            return Key(index);
    }
    return std::nullopt;
}

QString text(Key key)
{
    // Each call asks the table afresh; nothing is cached here, so callers see whatever the table
    // resolves at that moment.
    return table().resolve(toRaw(key));
}

QString format(Key key, const QList<BaseLocalization::FormatArgument> &arguments)
{
    // The arguments go to the table's format unchanged and in order; nothing here checks them
    // against the placeholders in the text.
    return table().format(toRaw(key), arguments);
}

QString resolve(const QString &key)
{
    // Unlike text, accepts any raw key string, including ones absent from rawKeys, and leaves the
    // answer to the table.
    return table().resolve(key);
}

QString count(qint64 value)
{
    // Reads the center's snapshot on every call, so a count such as 1234 is written with the
    // number formatting of the language resolved now.
    return ::locale(QZLocalizationCenter::shared()->snapshot().resolvedLanguage).toString(value);
}

QString localizationIdentifier()
{
    // The resolved language's raw identifier, which availableKeys uses as the name of the ".lproj"
    // folder to read.
    return toRaw(QZLocalizationCenter::shared()->snapshot().resolvedLanguage);
}

QSet<QString> availableKeys()
{
    // Lists the keys of the language shown now.
    return availableKeys(localizationIdentifier());
}

QSet<QString> availableKeys(const QString &localization)
{
    // For the localization "en" the path is ":/BerthixUI/en.lproj/Localizable.json"; the %
    // operators join the parts into one string.
    QFile file(resourceRoot % u'/' % localization % QStringLiteral(".lproj/") % tableName % QStringLiteral(".json"));
    // A missing file, such as for a localization that has no table, gives an empty set, the same
    // answer as a table with no entries.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // On a parse error fromJson yields a null document, which the object check below also turns
    // into an empty set.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A top-level array or a single value is rejected in the same way.
    if (!document.isObject())
        return {};
    const QJsonObject texts = document.object();
    QSet<QString> keys;
    for (auto entry = texts.begin(); entry != texts.end(); ++entry) {
        // A single value that is not a string voids the whole result, not just its own entry, so a
        // partly malformed table reports no keys at all.
        if (!entry->isString())
            return {};
        // Only the keys are kept; the texts are checked for being strings but are not read
        // further.
        keys.insert(entry.key());
    }
    return keys;
}

} // namespace BerthixL10n
