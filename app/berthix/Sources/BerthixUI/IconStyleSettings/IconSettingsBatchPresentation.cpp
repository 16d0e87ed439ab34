/*
 * Derives what the icon settings page shows from its state: the primary button's title and enabled
 * flag, the blocking overlay's content, and the banner's style. Each function reads only the state
 * it is given and returns values, which the surface controller applies to its widgets. Loading
 * takes precedence over any batch state when choosing the overlay.
 */
#include "IconSettingsBatchPresentation.h"

#include <BerthixDomain/Overloaded.h>
#include <BerthixUI/Localization/BerthixL10n.h>

using Key = BerthixL10n::Key;
using Batch = BerthixIconBatchState;
using Overlay = QZBlockingProgressOverlay;

namespace {

QString count(qint64 value)
{
    return QString::number(value);
}

} // namespace

BerthixIconSettingsBatchPresentation::PrimaryButton BerthixIconSettingsBatchPresentation::primaryButton(
    const BerthixIconSettingsState &state)
{
    const BerthixIconSettingsScope &scope = state.scope;
    // When the selected style is already applied, the button can only fill in missing icons. With
    // 3 missing it reads as filling 3 and is enabled; with none missing it is disabled.
    if (state.selectedStyle == state.appliedStyle) {
        if (scope.missingCount < 1)
            return {BerthixL10n::text(Key::iconSettingsAlreadyApplied), false};
        return {BerthixL10n::format(Key::iconSettingsFillMissing, {count(scope.missingCount)}), true};
    }
    // For a different style, the button is enabled only when some style is selected and at least
    // one item is eligible.
    return {BerthixL10n::format(Key::iconSettingsApplyCount, {count(scope.eligibleCount)}),
            state.selectedStyle.has_value() && scope.eligibleCount >= 1};
}

std::optional<QZBlockingProgressOverlay::Content> BerthixIconSettingsBatchPresentation::overlay(
    const BerthixIconSettingsState &state)
{
    // Loading is checked first, so no batch overlay shows during a load.
    if (state.isLoading)
        return Overlay::Content{BerthixL10n::text(Key::iconSettingsLoadingTitle),
                                BerthixL10n::text(Key::iconSettingsLoadingDetail), Overlay::Progress::indeterminate(),
                                std::nullopt, true};
    return std::visit(
        BerthixDomain::Overloaded{
            [](const Batch::Processing &processing) -> std::optional<Overlay::Content> {
                return Overlay::Content{
                    BerthixL10n::text(Key::iconSettingsProcessingTitle),
                    BerthixL10n::format(Key::iconSettingsProcessingDetail,
                                        {processing.appName, count(processing.current), count(processing.total)}),
                    Overlay::Progress::determinate(double(processing.current),
                                                   double(std::max<qint64>(processing.total, 1))),
                    BerthixL10n::text(Key::commonCancel), true};
            },
            [](const Batch::RollingBack &rollingBack) -> std::optional<Overlay::Content> {
                return Overlay::Content{BerthixL10n::text(Key::iconSettingsRollingBackTitle),
                                        BerthixL10n::format(Key::iconSettingsRollingBackDetail,
                                                            {count(rollingBack.current), count(rollingBack.total)}),
                                        Overlay::Progress::indeterminate(), std::nullopt, true};
            },
            [](const Batch::Cancelling &) -> std::optional<Overlay::Content> {
                return Overlay::Content{BerthixL10n::text(Key::iconSettingsCancellingTitle),
                                        BerthixL10n::text(Key::iconSettingsCancellingDetail),
                                        Overlay::Progress::indeterminate(), std::nullopt, true};
            },
            // Idle, completed and failed: a failure reaches the user through the banner.
            [](const auto &) -> std::optional<Overlay::Content> { return std::nullopt; },
        },
        state.batchState.value());
}

QZInlineStatusBannerStyle BerthixIconSettingsBatchPresentation::bannerStyle(BerthixIconSettingsBanner::Tone tone)
{
    switch (tone) {
    case BerthixIconSettingsBanner::Tone::info:
        return QZInlineStatusBannerStyle::info;
    case BerthixIconSettingsBanner::Tone::success:
        return QZInlineStatusBannerStyle::success;
    case BerthixIconSettingsBanner::Tone::warning:
        return QZInlineStatusBannerStyle::warning;
    case BerthixIconSettingsBanner::Tone::error:
        // `error` breaks out of the switch to the shared return, so any tone value not listed also
        // maps to the error style.
        break;
    }
    return QZInlineStatusBannerStyle::error;
}
