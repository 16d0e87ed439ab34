/*
 * Maps each localization key to its raw key string by position and serves lookups, reverse lookups
 * and resolution through one shared table. rawValues lists the strings in enumeration order, and
 * table wraps them with the application's resource root in a function-local static. The three
 * public functions each delegate to that table, so all of them see the same key list.
 */
#include "BerthixAppL10n.h"

#include <BaseLocalization/KeyedTable.h>

namespace BerthixAppL10n {

namespace {

// In the order of the enumeration: a key's raw value is found by its position.
std::array<QString, keyCount> rawValues()
{
    // Each string must sit at its key's enumeration position: Key::menuAbout has value 25, so
    // "menu.about" must be the 26th string here. A key added to the enumeration without its string
    // at the same place shifts every later lookup by one, and more than keyCount strings fail to
    // compile.
    return {{
        QStringLiteral("account.local_data_retention"),
        QStringLiteral("about.purpose"),
        QStringLiteral("guide.title"),
        QStringLiteral("guide.introduction"),
        QStringLiteral("guide.principle_title"),
        QStringLiteral("guide.principle_body"),
        QStringLiteral("guide.steps_title"),
        QStringLiteral("guide.step_create.title"),
        QStringLiteral("guide.step_create.body"),
        QStringLiteral("guide.step_edit.title"),
        QStringLiteral("guide.step_edit.body"),
        QStringLiteral("guide.step_apply.title"),
        QStringLiteral("guide.step_apply.body"),
        QStringLiteral("guide.step_restore.title"),
        QStringLiteral("guide.step_restore.body"),
        QStringLiteral("guide.boundaries.title"),
        QStringLiteral("guide.boundary.system_items"),
        QStringLiteral("guide.boundary.draft"),
        QStringLiteral("guide.boundary.recovery"),
        QStringLiteral("guide.update.title"),
        QStringLiteral("guide.update.body"),
        QStringLiteral("diagnostics.unavailable"),
        QStringLiteral("diagnostics.export_title"),
        QStringLiteral("diagnostics.export_failed"),
        QStringLiteral("startup.failed"),
        QStringLiteral("menu.about"),
        QStringLiteral("menu.check_for_updates"),
        QStringLiteral("menu.services"),
        QStringLiteral("menu.hide"),
        QStringLiteral("menu.hide_others"),
        QStringLiteral("menu.show_all"),
        QStringLiteral("menu.settings"),
        QStringLiteral("menu.quit"),
        QStringLiteral("menu.file"),
        QStringLiteral("menu.new_profile"),
        QStringLiteral("menu.delete_profile"),
        QStringLiteral("menu.rename_profile"),
        QStringLiteral("menu.edit_layout"),
        QStringLiteral("menu.save_layout"),
        QStringLiteral("menu.cancel_editing"),
        QStringLiteral("menu.icon_style"),
        QStringLiteral("menu.scan_folders"),
        QStringLiteral("menu.edit"),
        QStringLiteral("menu.undo"),
        QStringLiteral("menu.redo"),
        QStringLiteral("menu.cut"),
        QStringLiteral("menu.copy"),
        QStringLiteral("menu.paste"),
        QStringLiteral("menu.select_all"),
        QStringLiteral("menu.view"),
        QStringLiteral("menu.focus_search"),
        QStringLiteral("menu.window"),
        QStringLiteral("menu.minimize"),
        QStringLiteral("menu.zoom"),
        QStringLiteral("menu.bring_all_to_front"),
        QStringLiteral("menu.help"),
        QStringLiteral("menu.product_guide"),
        QStringLiteral("menu.send_feedback"),
        QStringLiteral("menu.export_diagnostics"),
        QStringLiteral("menu.command_palette"),
        QStringLiteral("menu.keyboard_shortcuts"),
        QStringLiteral("command.search_placeholder"),
        QStringLiteral("command.no_results"),
        QStringLiteral("command.unavailable"),
    }};
}

// The application's own resources: the information property list and its tables live under one root.
const BaseLocalization::KeyedTable<Key, keyCount> &table()
{
    // This is built only on the first call, under the language's thread-safe initialization of
    // local statics, so rawValues() runs once and every later call shares this table.
    static const BaseLocalization::KeyedTable<Key, keyCount> shared(rawValues(), QStringLiteral(":/Berthix"));
    return shared;
}

} // namespace

QString rawValue(Key key)
{
    return table().rawValue(key);
}

std::optional<Key> fromRaw(const QString &raw)
{
    // The reverse match is left to the table, which answers std::nullopt for text outside the
    // list.
    return table().fromRaw(raw);
}

QString resolve(Key key)
{
    // The table is asked on every call; a caller that keeps the returned QString keeps the text of
    // the language in force when it asked.
    return table().resolve(key);
}

} // namespace BerthixAppL10n
