#pragma once

#include <QtCore/QString>

#include <optional>

#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Presentation/BlockingProgressOverlay.h>

#include <BerthixDomain/IconSettingsState.h>

// What the icon page's batch controls show for a state, in the language shown at the moment of the call.
namespace BerthixIconSettingsBatchPresentation {

struct PrimaryButton
{
    QString title;
    bool isEnabled;
    bool operator==(const PrimaryButton &) const = default;
};

// The footer's apply button: filling the missing applications of the applied style, or applying the selected one
// to every eligible application.
PrimaryButton primaryButton(const BerthixIconSettingsState &state);

// The overlay over the page: loading wins over any batch; none while nothing loads or runs. Only a processing batch
// can be cancelled from it.
std::optional<QZBlockingProgressOverlay::Content> overlay(const BerthixIconSettingsState &state);

QZInlineStatusBannerStyle bannerStyle(BerthixIconSettingsBanner::Tone tone);

} // namespace BerthixIconSettingsBatchPresentation
