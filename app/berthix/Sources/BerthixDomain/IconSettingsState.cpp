/*
 * Turns the icon page's three choices into raw text and back, builds row statuses through named
 * factories, and works out the facts the page derives from its state. Each status is one case of a
 * variant, and two predicates sort those cases into a customized group and a needs-attention
 * group. `visibleItems` combines those groups with the current filter and a localized search query
 * to pick rows. Equality of rows and of the whole state compares text fields through `textEquals`
 * and every other field with its own `==`.
 */
#include "IconSettingsState.h"

#include <BerthixDomain/LocalizedText.h>

using BerthixDomain::textEquals;
using namespace Qt::StringLiterals;

namespace {

// Tries the listed cases in order and returns the first whose `toRaw` text matches `raw` under
// `textEquals`. Only the cases passed in can be returned, so a case left out of a caller's list
// can never come back from text. For example, "customized" against the three filter cases misses
// `all` and then matches `customized`.
template<typename Enum>
std::optional<Enum> fromRaw(const QString &raw, std::initializer_list<Enum> cases)
{
    for (const Enum value : cases) {
        if (textEquals(raw, toRaw(value)))
            return value;
    }
    return std::nullopt;
}

} // namespace

QString toRaw(BerthixIconSettingsMode mode)
{
    // Any mode other than `globalStyle` gives "individual", so each of the two cases has its own
    // text.
    return mode == BerthixIconSettingsMode::globalStyle ? u"globalStyle"_s : u"individual"_s;
}

QString toRaw(BerthixIconSettingsPreviewMode mode)
{
    // As with the mode, any preview mode other than `system` gives "selectedStyle".
    return mode == BerthixIconSettingsPreviewMode::system ? u"system"_s : u"selectedStyle"_s;
}

QString toRaw(BerthixIconSettingsFilter filter)
{
    switch (filter) {
    case BerthixIconSettingsFilter::all:
        return u"all"_s;
    case BerthixIconSettingsFilter::customized:
        return u"customized"_s;
    case BerthixIconSettingsFilter::needsAttention:
        return u"needsAttention"_s;
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::optional<BerthixIconSettingsMode> berthixIconSettingsModeFromRaw(const QString &raw)
{
    // Both cases are listed, so text from `toRaw` always parses back to the mode that produced it.
    return fromRaw(raw, {BerthixIconSettingsMode::globalStyle, BerthixIconSettingsMode::individual});
}

std::optional<BerthixIconSettingsPreviewMode> berthixIconSettingsPreviewModeFromRaw(const QString &raw)
{
    return fromRaw(raw, {BerthixIconSettingsPreviewMode::system, BerthixIconSettingsPreviewMode::selectedStyle});
}

std::optional<BerthixIconSettingsFilter> berthixIconSettingsFilterFromRaw(const QString &raw)
{
    return fromRaw(raw, {BerthixIconSettingsFilter::all, BerthixIconSettingsFilter::customized,
                         BerthixIconSettingsFilter::needsAttention});
}

// The constructor is private, so a status can only come from the seven factories below. Each
// factory gives exactly one case of `Case`.
BerthixIconSettingsItemStatus::BerthixIconSettingsItemStatus(Case value)
    : m_value(std::move(value))
{
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::followsStyle(BerthixIconStyleID style)
{
    return BerthixIconSettingsItemStatus(FollowsStyle{style});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::failed(BerthixStatus reason)
{
    return BerthixIconSettingsItemStatus(Failed{std::move(reason)});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::system()
{
    return BerthixIconSettingsItemStatus(System{});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::manual()
{
    return BerthixIconSettingsItemStatus(Manual{});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::styleExcluded()
{
    return BerthixIconSettingsItemStatus(StyleExcluded{});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::awaitingApplicationExit()
{
    return BerthixIconSettingsItemStatus(AwaitingApplicationExit{});
}

BerthixIconSettingsItemStatus BerthixIconSettingsItemStatus::externallyModified()
{
    return BerthixIconSettingsItemStatus(ExternallyModified{});
}

// `FollowsStyle` and `System` are in neither group.
bool BerthixIconSettingsItemStatus::isCustomized() const
{
    return std::holds_alternative<Manual>(m_value) || std::holds_alternative<StyleExcluded>(m_value);
}

// This group shares no case with `isCustomized`, so the `customized` and `needsAttention` filters
// never admit the same row.
bool BerthixIconSettingsItemStatus::needsAttention() const
{
    return std::holds_alternative<Failed>(m_value) || std::holds_alternative<AwaitingApplicationExit>(m_value)
           || std::holds_alternative<ExternallyModified>(m_value);
}

bool BerthixIconSettingsItem::operator==(const BerthixIconSettingsItem &other) const
{
    // The optional icon path goes through `textEquals`, the same comparison used for raw values,
    // rather than through `QString`'s own `==`.
    return app == other.app && status == other.status && textEquals(displayedIconPath, other.displayedIconPath);
}

const BerthixIconSettingsDockPreview &BerthixIconSettingsDockPreview::empty()
{
    // A function-local static is initialised once, even when first called from several threads.
    // `styleSampleApps` keeps its default empty list.
    static const BerthixIconSettingsDockPreview preview{
        {}, BerthixDockPresentationSettings::systemDefault(), {}, {}, 0};
    return preview;
}

BerthixIconSettingsDockPreview BerthixIconSettingsDockPreview::replacingItems(
    QList<BerthixDockPreviewItemSnapshot> newItems) const
{
    // Presentation settings, both bundle-ID sets, the revision and the sample apps carry over
    // unchanged; only the tiles are swapped.
    BerthixIconSettingsDockPreview copy = *this;
    copy.items = std::move(newItems);
    return copy;
}

// Every field not listed here keeps the default given in its declaration.
BerthixIconSettingsState::BerthixIconSettingsState(std::optional<BerthixIconStyleID> selectedStyle,
                                                   std::optional<BerthixIconStyleID> appliedStyle,
                                                   BerthixIconSettingsScope scope, QList<BerthixIconSettingsItem> items,
                                                   std::optional<BerthixIconSettingsBanner> banner)
    : selectedStyle(selectedStyle)
    , appliedStyle(appliedStyle)
    , scope(scope)
    , items(std::move(items))
    , banner(std::move(banner))
{
}

bool BerthixIconSettingsState::isProcessing() const
{
    // Every other batch case, `idle` among them, counts as not processing.
    const BerthixIconBatchState::Case &batch = batchState.value();
    return std::holds_alternative<BerthixIconBatchState::Processing>(batch)
           || std::holds_alternative<BerthixIconBatchState::RollingBack>(batch)
           || std::holds_alternative<BerthixIconBatchState::Cancelling>(batch);
}

QList<BerthixIconSettingsItem> BerthixIconSettingsState::visibleItems() const
{
    // The query is built once per call, not once per row.
    const BerthixDomain::LocalizedSearchQuery query(searchQuery);
    QList<BerthixIconSettingsItem> visible;
    for (const BerthixIconSettingsItem &item : items) {
        // The filter is checked first. With `needsAttention`, a `Failed` row is admitted and a
        // `Manual` row is dropped before the search runs.
        const bool admitted = filter == BerthixIconSettingsFilter::all
                              || (filter == BerthixIconSettingsFilter::customized && item.status.isCustomized())
                              || (filter == BerthixIconSettingsFilter::needsAttention && item.status.needsAttention());
        // The name is tried first and the bundle ID only when the name does not match; either
        // match keeps the row.
        if (admitted && (query.isFoundIn(item.app.name()) || query.isFoundIn(item.app.bundleID())))
            visible.append(item);
    }
    // Rows keep the order they have in `items`.
    return visible;
}

bool BerthixIconSettingsState::operator==(const BerthixIconSettingsState &other) const
{
    // Every field takes part. `searchQuery` goes through `textEquals`, so a change the page would
    // see in any field makes the states unequal.
    return isLoading == other.isLoading && mode == other.mode && previewMode == other.previewMode
           && filter == other.filter && textEquals(searchQuery, other.searchQuery)
           && selectedStyle == other.selectedStyle && appliedStyle == other.appliedStyle && scope == other.scope
           && items == other.items && dockPreview == other.dockPreview && batchState == other.batchState
           && banner == other.banner;
}
