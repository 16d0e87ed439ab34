/*
 * Checks the localization layer in two halves: the `Key` enumeration and its raw dotted strings,
 * then the JSON tables bundled per language and the lookups that read them at run time.
 * `allKeys()`, `toRaw` and `keyFromRaw` are tested as a closed round trip. Each shipped table must
 * match that key list exactly, with the placeholder count given by `argumentCounts`. The
 * `LocalizationTest` fixture tests switch the language with `speak` and expect lookups to follow
 * it. They also expect keys a table lacks to fall back to English.
 */
#include <BerthixUI/Localization/BerthixL10n.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include "LocalizationFixture.h"

namespace {

using BerthixL10n::Key;
using BerthixUITesting::LocalizationTest;

// The languages whose tables the product ships.
const QStringList shippedLanguages{QStringLiteral("en")};

// Keys whose callers pass arguments, and how many; every other key is shown as it is.
const QHash<QString, int> argumentCounts{
    {QStringLiteral("status.open"), 1},
    {QStringLiteral("status.restore_and_quit"), 1},
    {QStringLiteral("status.tooltip"), 2},
    {QStringLiteral("profile.accessibility_label"), 1},
    {QStringLiteral("config_store.incompatible_schema"), 2},
    {QStringLiteral("app_catalog.database_error"), 1},
    {QStringLiteral("app_catalog.incompatible_schema"), 2},
    {QStringLiteral("dock_layout.duplicate"), 1},
    {QStringLiteral("dock_layout.added"), 1},
    {QStringLiteral("dock_layout.inserted"), 1},
    {QStringLiteral("dock_layout.pinned"), 1},
    {QStringLiteral("dock_layout.removed"), 1},
    {QStringLiteral("icon.restore_system_app_failed"), 1},
    {QStringLiteral("icon.restore_original_app_failed"), 1},
    {QStringLiteral("icon.apply_failed_restored"), 1},
    {QStringLiteral("icon.session_restore_failed"), 1},
    {QStringLiteral("style_batch.apply_completed"), 2},
    {QStringLiteral("style_batch.reset_app_missing"), 1},
    {QStringLiteral("style_batch.reset_completed"), 1},
    {QStringLiteral("style_batch.filled_missing_icons"), 1},
    {QStringLiteral("style_batch.partial_physical_restore"), 1},
    {QStringLiteral("style_batch.partial_undo_compensation"), 1},
    {QStringLiteral("icon_settings.applied_style"), 1},
    {QStringLiteral("icon_settings.scope_summary"), 4},
    {QStringLiteral("icon_settings.apply_count"), 1},
    {QStringLiteral("icon_settings.fill_missing"), 1},
    {QStringLiteral("icon_settings.restore_all_confirmation.title"), 1},
    {QStringLiteral("icon_settings.processing.detail"), 3},
    {QStringLiteral("icon_settings.rolling_back.detail"), 2},
    {QStringLiteral("coordinator.app_catalog_updated"), 1},
    {QStringLiteral("coordinator.grid_sorted"), 1},
    {QStringLiteral("coordinator.dock_sorted"), 1},
    {QStringLiteral("coordinator.recovered_pending_icons"), 1},
    {QStringLiteral("main.profile.created_at"), 1},
    {QStringLiteral("main.icon_style.active"), 1},
    {QStringLiteral("main.active_profile.editing"), 1},
    {QStringLiteral("main.active_profile.name"), 1},
    {QStringLiteral("main.search.result_count"), 1},
    {QStringLiteral("main.app_count_summary"), 2},
    {QStringLiteral("main.profile.default_name"), 1},
    {QStringLiteral("main.profile.delete_title"), 1},
    {QStringLiteral("tile.remove_accessibility"), 1},
    {QStringLiteral("hidden_dock_items.position"), 1},
    {QStringLiteral("hidden_dock_items.running_position"), 1},
    {QStringLiteral("relative_date.days_ago"), 1},
    {QStringLiteral("relative_date.weeks_ago"), 1},
    {QStringLiteral("coordinator.scan_path_added"), 1},
    {QStringLiteral("coordinator.scan_path_already_scanned"), 1},
    {QStringLiteral("coordinator.scan_path_removed"), 1},
    {QStringLiteral("profile.name_taken"), 1},
    {QStringLiteral("profile.created"), 1},
    {QStringLiteral("profile.deleted"), 1},
    {QStringLiteral("profile.restored"), 1},
    {QStringLiteral("profile.switched"), 1},
    {QStringLiteral("profile.renamed"), 1},
    {QStringLiteral("dock_store.too_many_tiles"), 1},
};

TEST(BerthixL10nKeys, AreTheOrderedUniqueTableOfKeyStrings)
{
    const QList<Key> &keys = BerthixL10n::allKeys();
    // The count pins the table size, so adding or removing a key must update this number. The
    // `shape` pattern accepts two or three lower-case snake_case segments joined by dots, such as
    // `common.save` or `main.sync.needs_configuration_detail`, and rejects capitals, digits and a
    // single segment.
    ASSERT_EQ(keys.size(), 308);
    QSet<QString> raws;
    const QRegularExpression shape(QStringLiteral("^[a-z]+(_[a-z]+)*(\\.[a-z]+(_[a-z]+)*){1,2}$"));
    for (const Key key : keys) {
        const QString raw = BerthixL10n::toRaw(key);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_TRUE(shape.match(raw).hasMatch());
        // Every raw string has to map back to the same enumerator, so `toRaw` and `keyFromRaw`
        // stay inverse over the whole list.
        EXPECT_EQ(BerthixL10n::keyFromRaw(raw), key);
        raws.insert(raw);
    }
    // A set smaller than the list would mean two enumerators share one raw string.
    EXPECT_EQ(raws.size(), keys.size());
    // The first, fourth and last positions pin the order of `allKeys()`, not only its contents.
    EXPECT_EQ(keys.front(), Key::actionChangeGlobalIcon);
    EXPECT_EQ(keys.at(3), Key::dockStripEmptyLayout);
    EXPECT_EQ(keys.back(), Key::appCatalogIntegrityCheckFailed);
    EXPECT_EQ(BerthixL10n::toRaw(Key::mainSyncNeedsConfigurationDetail),
              QStringLiteral("main.sync.needs_configuration_detail"));
    EXPECT_EQ(BerthixL10n::toRaw(Key::dockStripEmptyStylePreview), QStringLiteral("dock_strip.empty.style_preview"));
}

TEST(BerthixL10nKeys, LookUpExactlyAndCaseSensitively)
{
    EXPECT_EQ(BerthixL10n::keyFromRaw(QStringLiteral("main.sync.changed")), Key::mainSyncChanged);
    // Lookup is exact: any case change, the empty string or a trailing space each yields
    // `std::nullopt` rather than a nearest match.
    for (const char *miss : {"Main.sync.changed", "main.sync.Changed", "MAIN.SYNC.CHANGED", "", "main.sync.changed "})
        EXPECT_EQ(BerthixL10n::keyFromRaw(QString::fromLatin1(miss)), std::nullopt) << miss;
}

TEST(BerthixL10nKeys, TheTwentyThatBreakTheNamingRule)
{
    // Each raw string here cannot be spelled from its enumerator name. For example,
    // `mainSaveLayoutTooltip` becomes `main.layout.save_tooltip` with the words regrouped, and
    // `iconSettingsIntroduction` becomes `icon_settings.subtitle`. So these twenty mappings are
    // pinned one by one.
    const std::pair<Key, const char *> exceptions[] = {
        {Key::iconSettingsIntroduction, "icon_settings.subtitle"},
        {Key::iconSettingsChange, "icon_settings.action.change"},
        {Key::iconSettingsRestoreSystem, "icon_settings.action.restore_system"},
        {Key::iconSettingsFollowStyle, "icon_settings.action.follow_style"},
        {Key::iconSettingsKeepExternal, "icon_settings.action.keep_external"},
        {Key::iconSettingsReapply, "icon_settings.action.reapply"},
        {Key::iconSettingsRestoreAll, "icon_settings.action.restore_all"},
        {Key::iconSettingsUndo, "icon_settings.action.undo"},
        {Key::mainSaveLayoutTooltip, "main.layout.save_tooltip"},
        {Key::mainEditLayoutTooltip, "main.layout.edit_tooltip"},
        {Key::mainCancelLayoutTooltip, "main.layout.cancel_tooltip"},
        {Key::mainReturnToEditing, "main.save_changes.return_to_editing"},
        {Key::mainCreateProfileMessage, "main.profile.create_message"},
        {Key::mainDefaultProfileName, "main.profile.default_name"},
        {Key::mainInitialProfileName, "main.profile.initial_name"},
        {Key::mainDeleteProfileTitle, "main.profile.delete_title"},
        {Key::mainDeleteProfileMessage, "main.profile.delete_message"},
        {Key::mainRenameProfileTitle, "main.profile.rename_title"},
        {Key::mainRenameProfileMessage, "main.profile.rename_message"},
        {Key::appCatalogSQLiteError, "app_catalog.sqlite_error"},
    };
    for (const auto &[key, raw] : exceptions)
        EXPECT_EQ(BerthixL10n::toRaw(key), QString::fromLatin1(raw));
}

TEST(BerthixL10nTables, EveryShippedLanguageHasEveryKeyWithThePlaceholdersItsCallersFill)
{
    // Matches `%@` and positional forms such as `%2$@`; the count of matches must equal the
    // arguments callers pass.
    const QRegularExpression placeholder(QStringLiteral("%(\\d+\\$)?@"));
    for (const QString &language : shippedLanguages) {
        SCOPED_TRACE(language.toStdString());
        // Tables are read from the Qt resource path
        // `:/BerthixUI/<language>.lproj/Localizable.json`.
        QFile file(QStringLiteral(":/BerthixUI/") % language % QStringLiteral(".lproj/Localizable.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (const Key key : BerthixL10n::allKeys()) {
            const QString raw = BerthixL10n::toRaw(key);
            SCOPED_TRACE(raw.toStdString());
            // `ASSERT` stops this key at once, because a missing or non-string value would make
            // the text checks below meaningless.
            ASSERT_TRUE(table.value(raw).isString());
            const QString text = table.value(raw).toString();
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_EQ(text.count(placeholder), argumentCounts.value(raw, 0));
            // After removing the literal `%%` escapes and all placeholders, no `%` may remain. For
            // example, `100%% of %@` leaves `100 of `, but a stray `%d` would fail.
            EXPECT_EQ(QString(text).remove(QStringLiteral("%%")).remove(placeholder).contains(u'%'), false);
        }
        // Together with the per-key loop, equal sizes mean the table has no extra keys beyond
        // those the enumeration knows.
        EXPECT_EQ(table.size(), BerthixL10n::allKeys().size());
    }
}

TEST(BerthixL10nTables, AvailableKeysOfALanguageOrNoneOnAnyFailure)
{
    QSet<QString> all;
    for (const Key key : BerthixL10n::allKeys())
        all.insert(BerthixL10n::toRaw(key));
    // Both `en` and `ko` must report every raw key. Unknown codes, the empty string, a path-like
    // `../en` and the two languages listed here must all give an empty set, not a partial one.
    EXPECT_EQ(BerthixL10n::availableKeys(QStringLiteral("en")), all);
    EXPECT_EQ(BerthixL10n::availableKeys(QStringLiteral("ko")), all);
    for (const char *failing : {"xx", "", "it", "fr", "../en"})
        EXPECT_TRUE(BerthixL10n::availableKeys(QString::fromLatin1(failing)).isEmpty()) << failing;
}

TEST_F(LocalizationTest, LookupsFollowTheLanguageSwitchedAtRunTime)
{
    // The fixture starts each test in English.
    EXPECT_EQ(BerthixL10n::localizationIdentifier(), QStringLiteral("en"));
    EXPECT_EQ(BerthixL10n::text(Key::commonSave), QStringLiteral("Save"));
    EXPECT_EQ(BerthixL10n::resolve(QStringLiteral("common.save")), BerthixL10n::text(Key::commonSave));
    EXPECT_EQ(BerthixL10n::availableKeys().size(), BerthixL10n::allKeys().size());

    speak(QZAppLanguage::korean);
    EXPECT_EQ(BerthixL10n::localizationIdentifier(), QStringLiteral("ko"));
    // Under Korean the test expects every lookup to come back as the raw key wrapped in ⟦ ⟧. This
    // holds for `text`, for `resolve` and, with the leading text shown, for `format` called
    // without arguments.
    EXPECT_EQ(BerthixL10n::text(Key::commonSave), QStringLiteral("⟦common.save⟧"));
    EXPECT_EQ(BerthixL10n::resolve(QStringLiteral("main.sync.changed")), QStringLiteral("⟦main.sync.changed⟧"));
    EXPECT_EQ(BerthixL10n::format(Key::sortCustom), QStringLiteral("100% ⟦sort.custom⟧"));

    // The shipped German table answers; this program's French table lacks a text for a key, which reads as English.
    speak(QZAppLanguage::german);
    EXPECT_EQ(BerthixL10n::text(Key::commonSave), QStringLiteral("Sichern"));
    speak(QZAppLanguage::french);
    EXPECT_EQ(BerthixL10n::text(Key::commonSave), QStringLiteral("Salva"));
    // French answers `commonSave` from its own table but has no `commonCancel`, so the English
    // text is returned. A raw string that is not a key at all resolves to itself unchanged.
    EXPECT_EQ(BerthixL10n::text(Key::commonCancel), QStringLiteral("Cancel"));
    EXPECT_EQ(BerthixL10n::resolve(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
}

TEST_F(LocalizationTest, FormatsNumbersAndTextsInTheShownLanguage)
{
    // The number 1234 is inserted without digit grouping. Arguments fill placeholders in order, so
    // `Mail`, 2 and 5 give `Mail (2 of 5)`.
    EXPECT_EQ(BerthixL10n::format(Key::mainAppCountSummary, {1234, QStringLiteral(" · 3 shown")}),
              QStringLiteral("1234 apps · 3 shown"));
    EXPECT_EQ(BerthixL10n::format(Key::iconSettingsProcessingDetail, {QStringLiteral("Mail"), 2, 5}),
              QStringLiteral("Mail (2 of 5)"));
    // `statusTooltip` takes two arguments. Passing only one fills the first placeholder and leaves
    // the second `%@` in the output as is.
    EXPECT_EQ(BerthixL10n::format(Key::statusTooltip, {QStringLiteral("Open Berthix")}),
              QStringLiteral("Open Berthix — %@"));
}

} // namespace
