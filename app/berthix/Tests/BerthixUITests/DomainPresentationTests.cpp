/*
 * Checks how statuses, sort modes, tile titles, dock layout edit results and icon styles become
 * display text through the BerthixUI presentation functions. Most tests use the localization
 * fixture, whose speak() switches the language that later calls render in. In these expectations
 * the Korean setting yields bracketed pseudo-text built from the key. A status keeps its key and
 * arguments and is turned into text only when localizedText is called, so a status built before a
 * language switch renders in the new language.
 */
#include <BerthixUI/Localization/DomainPresentation.h>
#include <BerthixUI/Localization/StylePresentation.h>

#include "LocalizationFixture.h"

namespace {

using BerthixL10n::Key;
using BerthixUITesting::LocalizationTest;

using StatusTextTest = LocalizationTest;

// Each row pins one rendering rule. None gives an empty string. External text is returned as
// given, even when it looks like a key or a format string. An argument that itself holds "%@" is
// not substituted again. A placeholder with no argument left stays literal: one argument "7" gives
// "7 apps%@". A key string that names no key renders as itself. A status passed as an argument is
// rendered recursively.
TEST_F(StatusTextTest, RendersEveryKindOfStatus)
{
    // Built once and reused as the innermost status of the three-deep row, so both nesting rows
    // depend on the same "Color" text being resolved when rendering happens.
    const BerthixStatus sortedByColor =
        BerthixUI::localized(Key::coordinatorDockSorted, BerthixUI::displayStatus(BerthixSortMode::color));
    // The name labels a failing row through SCOPED_TRACE, and expected is the English text.
    struct Case
    {
        const char *name;
        BerthixStatus status;
        QString expected;
    };
    const Case table[] = {
        {"none", BerthixStatus::none(), QString()},
        {"an external text, never looked up", BerthixStatus::external(QStringLiteral("common.save")),
         QStringLiteral("common.save")},
        {"an external text, never formatted", BerthixStatus::external(QStringLiteral("100%% %@")),
         QStringLiteral("100%% %@")},
        {"a key without arguments", BerthixUI::localized(Key::commonSave), QStringLiteral("Save")},
        {"a key with its argument", BerthixUI::localized(Key::dockLayoutAdded, {QStringLiteral("Mail")}),
         QStringLiteral("Added Mail.")},
        {"an argument holding a placeholder", BerthixUI::localized(Key::dockLayoutAdded, {QStringLiteral("%@")}),
         QStringLiteral("Added %@.")},
        {"fewer arguments than placeholders", BerthixUI::localized(Key::mainAppCountSummary, {QStringLiteral("7")}),
         QStringLiteral("7 apps%@")},
        {"a key string of no key", BerthixStatus::localized(QStringLiteral("no.such.key")),
         QStringLiteral("no.such.key")},
        {"a nested status", sortedByColor, QStringLiteral("Dock sorted by Color.")},
        {"nested three deep",
         BerthixUI::localized(Key::styleBatchPartialUndoCompensation,
                              BerthixUI::localized(Key::styleBatchPartialPhysicalRestore, sortedByColor)),
         QStringLiteral("The undo could not be completed: Not every icon could be put back: Dock sorted by Color.")},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // Compares rendered text, so a row fails on any difference in wording or punctuation, not
        // only on the wrong key.
        EXPECT_EQ(BerthixUI::localizedText(row.status), row.expected);
    }
}

// The same status object is rendered before and after the language switch, which shows that
// formatting happens in localizedText and not when the status is built.
TEST_F(StatusTextTest, TemplatesAreFormattedInTheLanguageShownAtTheTime)
{
    // displayStatus(none) is the "sort.custom" key, as SortModesNameTheirKeys checks.
    const BerthixStatus custom = BerthixUI::displayStatus(BerthixSortMode::none);
    EXPECT_EQ(BerthixUI::localizedText(custom), QStringLiteral("Custom Order"));
    speak(QZAppLanguage::korean);
    // The pseudo-language's template holds a doubled percent sign and takes no argument.
    EXPECT_EQ(BerthixUI::localizedText(custom), QStringLiteral("100% ⟦sort.custom⟧"));
    // Its template of "dock_layout.added" holds one placeholder more than the caller passes.
    EXPECT_EQ(BerthixUI::localizedText(BerthixUI::localized(Key::dockLayoutAdded, {QStringLiteral("Mail")})),
              QStringLiteral("⟦Mail %@⟧"));
}

// The refusal's number argument is grouped by the current language, so "2000" becomes "2,000" in
// English and "2.000" in German.
TEST_F(StatusTextTest, TheDocksLimitIsWrittenAsTheLanguageWritesNumbers)
{
    // Built from the raw key string rather than a Key enumerator, with the count passed as plain
    // text.
    const BerthixStatus refusal =
        BerthixStatus::localized(QStringLiteral("dock_store.too_many_tiles"), {QStringLiteral("2000")});
    struct Case
    {
        QZAppLanguage language;
        const char *name;
        QString expected;
    };
    const Case table[] = {
        {QZAppLanguage::english, "English",
         QStringLiteral("The Dock holds more than 2,000 items, too many for Berthix to manage. Remove some items from "
                        "the Dock and try again.")},
        {QZAppLanguage::german, "German",
         QStringLiteral("Das Dock enthält mehr als 2.000 Objekte – zu viele, um es mit Berthix zu verwalten. Entfernen "
                        "Sie einige Objekte aus dem Dock und versuchen Sie es erneut.")},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        // Switching language inside the loop re-renders the same refusal status for each row.
        speak(row.language);
        EXPECT_EQ(BerthixUI::localizedText(refusal), row.expected);
    }
    // Another key's number stays as it was told.
    speak(QZAppLanguage::english);
    // The same "2000" passed to dock_layout.added stays ungrouped, so the grouping belongs to the
    // refusal key and is not applied to every numeric argument.
    EXPECT_EQ(BerthixUI::localizedText(BerthixUI::localized(Key::dockLayoutAdded, {QStringLiteral("2000")})),
              QStringLiteral("Added 2000."));
}

// Each sort mode maps to an unformatted status holding its "sort.*" key with no arguments, while
// displayTitle gives the text in the current language.
TEST_F(LocalizationTest, SortModesNameTheirKeys)
{
    const std::pair<BerthixSortMode, const char *> table[] = {
        {BerthixSortMode::none, "sort.custom"}, {BerthixSortMode::recent, "sort.recent"},
        {BerthixSortMode::nameAZ, "sort.name"}, {BerthixSortMode::useCount, "sort.use_count"},
        {BerthixSortMode::color, "sort.color"},
    };
    for (const auto &[mode, key] : table) {
        SCOPED_TRACE(key);
        // Compares BerthixStatus values rather than text, so the key string and the argument list
        // must both match.
        EXPECT_EQ(BerthixUI::displayStatus(mode), BerthixStatus::localized(QString::fromLatin1(key)));
    }
    EXPECT_EQ(BerthixUI::displayTitle(BerthixSortMode::useCount), QStringLiteral("Most Used"));
}

// An app tile's title is the app's own name in every language. A spacer's title is looked up when
// title() is called, so switching to Korean turns "Small Spacer" into its bracketed key form.
TEST_F(LocalizationTest, TileTitlesAreTheAppsNameOrTheSpacersTextOfTheMoment)
{
    // An app named "Mail" with only the bundle identifier, path and name filled in, and every
    // optional field left empty.
    const BerthixDockApp mail(QStringLiteral("com.apple.mail"), QStringLiteral("/Applications/Mail.app"),
                              QStringLiteral("Mail"), std::nullopt, std::nullopt, 0, std::nullopt);
    const BerthixDockIconItem app = BerthixDockIconItem::fromApp(mail);
    const BerthixDockIconItem small = BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::small);
    const BerthixDockIconItem large = BerthixDockIconItem::fromSeparator(BerthixDockSeparatorItem::large);
    EXPECT_EQ(BerthixUI::title(app), QStringLiteral("Mail"));
    EXPECT_EQ(BerthixUI::title(small), QStringLiteral("Small Spacer"));
    EXPECT_EQ(BerthixUI::title(large), QStringLiteral("Spacer"));
    speak(QZAppLanguage::korean);
    EXPECT_EQ(BerthixUI::title(app), QStringLiteral("Mail"));
    EXPECT_EQ(BerthixUI::title(small), QStringLiteral("⟦dock_separator.small⟧"));
}

// A plain test without the localization fixture, because only status values are compared and no
// text is rendered.
TEST(DockLayoutEditStatus, NamesTheEditByItsCodeAlone)
{
    const QString title = QStringLiteral("Notes");
    struct Case
    {
        BerthixDockLayoutEditCode code;
        BerthixStatus expected;
    };
    // Each edit code gives "dock_layout.<code>" with the edited title as its one argument. Only
    // reordered carries no argument.
    const Case table[] = {
        {BerthixDockLayoutEditCode::added(title),
         BerthixStatus::localized(QStringLiteral("dock_layout.added"), {title})},
        {BerthixDockLayoutEditCode::inserted(title),
         BerthixStatus::localized(QStringLiteral("dock_layout.inserted"), {title})},
        {BerthixDockLayoutEditCode::pinned(title),
         BerthixStatus::localized(QStringLiteral("dock_layout.pinned"), {title})},
        {BerthixDockLayoutEditCode::removed(title),
         BerthixStatus::localized(QStringLiteral("dock_layout.removed"), {title})},
        {BerthixDockLayoutEditCode::duplicate(title),
         BerthixStatus::localized(QStringLiteral("dock_layout.duplicate"), {title})},
        {BerthixDockLayoutEditCode::reordered(), BerthixStatus::localized(QStringLiteral("dock_layout.reordered"))},
    };
    for (const Case &row : table) {
        // A changed result and a duplicate result wrapping the same code must give the same
        // status, so the status depends on the code alone.
        EXPECT_EQ(BerthixUI::status(BerthixDockLayoutEditResult::changed(row.code)), row.expected);
        EXPECT_EQ(BerthixUI::status(BerthixDockLayoutEditResult::duplicate(row.code)), row.expected);
    }
    // An ignored edit produces no status at all rather than an empty one.
    EXPECT_EQ(BerthixUI::status(BerthixDockLayoutEditResult::ignored()), std::nullopt);
}

// Each icon style must have its own "style.<name>.title" and "style.<name>.description" keys, and
// its English texts must differ from those of every other style.
TEST_F(LocalizationTest, EveryStyleHasItsOwnTitleAndDescription)
{
    QSet<QString> texts;
    for (const BerthixIconStyleID style : allIconStyles()) {
        // Drops everything up to the first underscore of the raw identifier, so a raw value
        // "a_b_c" gives "b_c", which the key form must contain.
        const QString name = toRaw(style).section(u'_', 1, -1);
        SCOPED_TRACE(name.toStdString());
        // Korean is spoken for the key-shape checks, and English is restored before the texts are
        // collected into the set.
        speak(QZAppLanguage::korean);
        EXPECT_EQ(BerthixUI::displayTitle(style), QStringLiteral("⟦style.") % name % QStringLiteral(".title⟧"));
        EXPECT_EQ(BerthixUI::description(style), QStringLiteral("⟦style.") % name % QStringLiteral(".description⟧"));
        speak(QZAppLanguage::english);
        texts.insert(BerthixUI::displayTitle(style));
        texts.insert(BerthixUI::description(style));
    }
    // A set sized at twice the style count means no two styles share a title or description, and
    // no title equals any description.
    EXPECT_EQ(texts.size(), 2 * allIconStyles().size());
    EXPECT_EQ(BerthixUI::displayTitle(BerthixIconStyleID::mono), QStringLiteral("Mono"));
    // Categories have display titles of their own, separate from style titles.
    EXPECT_EQ(BerthixUI::displayTitle(BerthixIconStyleCategory::palette), QStringLiteral("Palettes"));
    EXPECT_EQ(BerthixUI::displayTitle(BerthixIconStyleCategory::lineArt), QStringLiteral("Line Art"));
}

} // namespace
