/*
 * Tests the icon settings screen's state and the intents sent to it. The cases cover the raw text
 * of its mode, preview mode and filter choices; the initial defaults; the customised and
 * needs-attention flags of each item status; the filtering and searching of visible rows; when a
 * batch counts as in progress; and value equality of banners, previews, scopes and intents. Rows
 * come from row() and states from stateWith(). Every case therefore starts from the same default
 * state, with only the items, filter, query or batch replaced before the property is read.
 */
#include <gtest/gtest.h>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

#include "PinnedLocale.h"

using namespace Qt::StringLiterals;
using Status = BerthixIconSettingsItemStatus;
using Filter = BerthixIconSettingsFilter;
using SettingsIntent = BerthixIconSettingsIntent;

namespace {

// Puts the application at /Applications/<name>.app, so every path contains the word Applications
// for the case showing that paths are not searched.
BerthixIconSettingsItem row(const QString &bundleID, const QString &name, Status status)
{
    return {BerthixDockApp(bundleID, u"/Applications/"_s + name + u".app"_s, name, std::nullopt, std::nullopt, 0,
                           std::nullopt),
            std::move(status), std::nullopt};
}

BerthixIconSettingsState stateWith(QList<BerthixIconSettingsItem> items)
{
    // Every other constructor argument is empty or zero, leaving the state on its defaults.
    return BerthixIconSettingsState(std::nullopt, std::nullopt, {0, 0, 0, 0}, std::move(items), std::nullopt);
}

TEST(IconSettingsState, ChoicesReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(berthixIconSettingsModeFromRaw(toRaw(BerthixIconSettingsMode::individual)),
              BerthixIconSettingsMode::individual);
    EXPECT_EQ(toRaw(BerthixIconSettingsMode::globalStyle), u"globalStyle"_s);
    EXPECT_EQ(toRaw(BerthixIconSettingsPreviewMode::selectedStyle), u"selectedStyle"_s);
    EXPECT_EQ(berthixIconSettingsPreviewModeFromRaw(u"system"_s), BerthixIconSettingsPreviewMode::system);
    EXPECT_EQ(toRaw(Filter::needsAttention), u"needsAttention"_s);
    EXPECT_EQ(berthixIconSettingsFilterFromRaw(u"customized"_s), Filter::customized);
    // Parsing is case-sensitive: a raw value that differs only in letter case yields no choice.
    EXPECT_EQ(berthixIconSettingsModeFromRaw(u"GlobalStyle"_s), std::nullopt);
    EXPECT_EQ(berthixIconSettingsPreviewModeFromRaw(u"System"_s), std::nullopt);
    EXPECT_EQ(berthixIconSettingsFilterFromRaw(u"needsattention"_s), std::nullopt);
}

TEST(IconSettingsState, StartsOnTheGlobalStyleWithNothingRunning)
{
    // A state built only from items must take these defaults, which the other tests rely on when
    // they change a single field.
    const BerthixIconSettingsState state = stateWith({});
    EXPECT_FALSE(state.isLoading);
    EXPECT_EQ(state.mode, BerthixIconSettingsMode::globalStyle);
    EXPECT_EQ(state.previewMode, BerthixIconSettingsPreviewMode::selectedStyle);
    EXPECT_EQ(state.filter, Filter::all);
    EXPECT_TRUE(state.searchQuery.isEmpty());
    EXPECT_EQ(state.dockPreview, BerthixIconSettingsDockPreview::empty());
    EXPECT_EQ(state.batchState, BerthixIconBatchState::idle());
    EXPECT_EQ(BerthixIconSettingsDockPreview::empty().presentationSettings,
              BerthixDockPresentationSettings::systemDefault());
    EXPECT_EQ(BerthixIconSettingsDockPreview::empty().iconRevision, 0);
}

TEST(IconSettingsState, AttentionAndCustomisationFlagsOfEachStatus)
{
    // Only the manual and style-excluded statuses count as customised. Only failed, awaiting
    // application exit and externally modified need attention. Following a style and system are
    // neither.
    const struct
    {
        Status status;
        bool customized;
        bool attention;
    } cases[] = {
        {Status::followsStyle(BerthixIconStyleID::obsidian), false, false},
        {Status::failed(BerthixStatus::external(u"x"_s)), false, true},
        {Status::system(), false, false},
        {Status::manual(), true, false},
        {Status::styleExcluded(), true, false},
        {Status::awaitingApplicationExit(), false, true},
        {Status::externallyModified(), false, true},
    };
    for (const auto &c : cases) {
        // The variant index is printed so a failing row can be identified.
        EXPECT_EQ(c.status.isCustomized(), c.customized) << c.status.value().index();
        EXPECT_EQ(c.status.needsAttention(), c.attention) << c.status.value().index();
    }
    // followsStyle carries its style, so two different styles give unequal statuses.
    EXPECT_NE(Status::followsStyle(BerthixIconStyleID::obsidian), Status::followsStyle(BerthixIconStyleID::sakura));
}

// Runs the search cases on the PinnedLocaleTest fixture, which the localized search tests also
// use.
class IconSettingsSearch : public BerthixDomainTesting::PinnedLocaleTest
{
};

TEST_F(IconSettingsSearch, VisibleRowsPassTheFilterAndMatchNameOrBundleIdentifier)
{
    // Results keep this order, so each expected list follows it.
    const QList<BerthixIconSettingsItem> items{
        row(u"com.apple.Safari"_s, u"Safari"_s, Status::followsStyle(BerthixIconStyleID::matcha)),
        row(u"org.mozilla.firefox"_s, u"FireFox Browser"_s, Status::manual()),
        row(u"com.tool"_s, u"Tool"_s, Status::failed(BerthixStatus::localized(u"icon.busy"_s))),
        row(u"com.excluded"_s, u"Quiet"_s, Status::styleExcluded()),
        row(u"com.waiting"_s, u"Waiter"_s, Status::awaitingApplicationExit()),
    };
    // The filter applies first. The query is then trimmed of surrounding whitespace and matched,
    // ignoring case, against the name or the bundle identifier. For example, needsAttention leaves
    // Tool and Waiter, and com. matches both of their identifiers. customized with safari is empty
    // because Safari follows a style.
    const struct
    {
        Filter filter;
        QString query;
        QStringList expected;
    } cases[] = {
        {Filter::all, u""_s, {u"Safari"_s, u"FireFox Browser"_s, u"Tool"_s, u"Quiet"_s, u"Waiter"_s}},
        {Filter::all, u"   "_s, {u"Safari"_s, u"FireFox Browser"_s, u"Tool"_s, u"Quiet"_s, u"Waiter"_s}},
        {Filter::all, u" FIREFOX\n"_s, {u"FireFox Browser"_s}},
        // Matched by the bundle identifier alone; the path is never searched.
        {Filter::all, u"mozilla"_s, {u"FireFox Browser"_s}},
        {Filter::all, u"applications"_s, {}},
        {Filter::customized, u""_s, {u"FireFox Browser"_s, u"Quiet"_s}},
        {Filter::needsAttention, u""_s, {u"Tool"_s, u"Waiter"_s}},
        {Filter::needsAttention, u"com."_s, {u"Tool"_s, u"Waiter"_s}},
        {Filter::customized, u"safari"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(toRaw(c.filter).toStdString() + " / " + c.query.toStdString());
        // A fresh state for each case, so no filter or query carries over.
        BerthixIconSettingsState state = stateWith(items);
        state.filter = c.filter;
        state.searchQuery = c.query;
        QStringList names;
        for (const BerthixIconSettingsItem &item : state.visibleItems())
            names.append(item.app.name());
        EXPECT_EQ(names, c.expected);
    }
}

TEST(IconSettingsState, ABatchIsInProgressWhileProcessingRollingBackOrCancelling)
{
    // Processing, rolling back and cancelling count as in progress; completed, failed and idle do
    // not, whatever their payloads.
    const struct
    {
        BerthixIconBatchState batch;
        bool processing;
    } cases[] = {
        {BerthixIconBatchState::processing(1, 2, u"A"_s), true},
        {BerthixIconBatchState::rollingBack(1, 2), true},
        {BerthixIconBatchState::cancelling(), true},
        {BerthixIconBatchState::completed(2, 0), false},
        {BerthixIconBatchState::failed(BerthixStatus::none()), false},
        {BerthixIconBatchState::idle(), false},
    };
    for (const auto &c : cases) {
        BerthixIconSettingsState state = stateWith({});
        state.batchState = c.batch;
        EXPECT_EQ(state.isProcessing(), c.processing) << c.batch.value().index();
    }
}

TEST(IconSettingsState, BannersPreviewsAndScopesCompareEveryField)
{
    const BerthixIconSettingsBanner banner{BerthixIconSettingsBanner::Tone::success,
                                           BerthixStatus::localized(u"style_batch.apply_completed"_s), true,
                                           std::nullopt};
    // Copies the banner and changes only the undo expiry, from absent to a default date, so that
    // field alone must break equality.
    BerthixIconSettingsBanner expiring = banner;
    expiring.undoExpiresAt = QZDate();
    EXPECT_NE(banner, expiring);

    BerthixIconSettingsDockPreview preview = BerthixIconSettingsDockPreview::empty();
    preview.runningBundleIDs = {u"A"_s};
    preview.iconRevision = 4;
    preview.styleSampleApps = {
        BerthixDockApp(u"A"_s, u"/A.app"_s, u"A"_s, std::nullopt, std::nullopt, 0, std::nullopt)};
    preview.items = {{u"app:A"_s, BerthixDockLayoutItem(), BerthixDockPreviewItemOwnership::observedSystem()}};
    // replacingItems returns a copy with the new items while every other field, such as the sample
    // apps, stays. Putting the old items back gives a preview equal to the original.
    const BerthixIconSettingsDockPreview emptied = preview.replacingItems({});
    EXPECT_TRUE(emptied.items.isEmpty());
    EXPECT_EQ(emptied.replacingItems(preview.items), preview);
    EXPECT_EQ(emptied.styleSampleApps, preview.styleSampleApps);

    // Built from four counts, so missingCount and managedCount default to zero; setting the last
    // count to 1 makes the scope differ.
    const BerthixIconSettingsScope scope{3, 1, 1, 0};
    EXPECT_EQ(scope.missingCount, 0);
    EXPECT_EQ(scope.managedCount, 0);
    EXPECT_NE(scope, (BerthixIconSettingsScope{3, 1, 1, 0, 0, 1}));

    // Adding a banner makes two states differ, so the banner takes part in state equality.
    BerthixIconSettingsState withBanner = stateWith({});
    withBanner.banner = banner;
    EXPECT_NE(withBanner, stateWith({}));
}

TEST(IconSettingsIntent, EqualOnlyForTheSameCaseWithEqualPayloads)
{
    // Holds one intent per case. Entries of the same case differ only in payload, such as two
    // setManualIcon calls with different icon paths.
    const QList<SettingsIntent> distinct{
        SettingsIntent::selectMode(BerthixIconSettingsMode::individual),
        SettingsIntent::selectMode(BerthixIconSettingsMode::globalStyle),
        SettingsIntent::selectPreviewMode(BerthixIconSettingsPreviewMode::system),
        SettingsIntent::selectFilter(Filter::customized),
        SettingsIntent::setSearchQuery(u"a"_s),
        SettingsIntent::selectStyle(BerthixIconStyleID::mono),
        SettingsIntent::chooseManualIcon(u"a"_s),
        SettingsIntent::setManualIcon(u"a"_s, u"/i.png"_s),
        SettingsIntent::setManualIcon(u"a"_s, u"/j.png"_s),
        SettingsIntent::restoreSystemIcon(u"a"_s),
        SettingsIntent::followGlobalStyle(u"a"_s),
        SettingsIntent::keepExternalIcon(u"a"_s),
        SettingsIntent::reapplyConfiguredIcon(u"a"_s),
        SettingsIntent::reapplyConfiguredIcon(u"b"_s),
        SettingsIntent::applySelectedStyle(),
        SettingsIntent::restoreAllSystemIcons(),
        SettingsIntent::cancelBatch(),
        SettingsIntent::undoRestoreAll(),
        SettingsIntent::dismissBanner(),
    };
    // Expects equality only on the diagonal of the all-pairs comparison.
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        for (qsizetype j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct.at(i) == distinct.at(j), i == j) << i << " against " << j;
    }
}

} // namespace
