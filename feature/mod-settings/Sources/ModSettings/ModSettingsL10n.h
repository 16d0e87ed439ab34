#pragma once

#include <BaseLocalization/QZLocalizationTable.h>

#include <QtCore/QString>

#include <memory>

#include <cstdint>

// The settings page's texts, from the settings library's own "Localizable"
// table in the language a localization centre resolves at each lookup; the key
// itself where the table has none.
namespace ModSettingsL10n {

enum class Key : std::uint8_t {
    general,
    language,
    appearance,
    textSize,
    privacy,
    shareProductUsageData,
    shareProductUsageDataDetail,
    permissions,
    settingsNotSaved,
    accessibilityChecking,
    accessibilityCheckingDetail,
    accessibilityRequired,
    accessibilityGranted,
    requestPermission,
    openSystemSettings,
    managePermission,
};

QString rawValue(Key key);
// The library's table seen through `center`.
QZLocalizationTable table(std::shared_ptr<QZLocalizationCenter> center);
QString resolve(const QZLocalizationTable &table, Key key);

} // namespace ModSettingsL10n
