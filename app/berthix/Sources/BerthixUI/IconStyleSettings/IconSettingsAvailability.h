#pragma once

// Whether the product offers the icon style settings page. A constant of the build, not a setting: while it is
// false nothing opens the page, which is still built, tested and rendered by the screenshot program.
namespace BerthixIconSettingsAvailability {

inline constexpr bool isEnabled = false;

} // namespace BerthixIconSettingsAvailability
