/*
 * Maps each Key to its string key and resolves it through the settings library's "Localizable"
 * table under the ":/ModSettings" resource prefix. rawValue indexes an array that must keep the
 * enum's order, with exactly one entry per key.
 */
#include "ModSettingsL10n.h"

#include <array>

namespace ModSettingsL10n {

namespace {

// In the order of Key.
constexpr std::array<const char16_t *, 16> rawValues{
    u"settings.general",
    u"settings.language",
    u"settings.appearance",
    u"settings.text_size",
    u"settings.privacy",
    u"settings.share_product_usage_data",
    u"settings.share_product_usage_data_detail",
    u"settings.permissions",
    u"settings.save_failed",
    u"accessibility.checking",
    u"accessibility.checking_detail",
    u"accessibility.required",
    u"accessibility.granted",
    u"accessibility.request",
    u"accessibility.open_system_settings",
    u"accessibility.manage_permission",
};

} // namespace

QString rawValue(Key key)
{
    // The enum value is the array index, so Key::textSize (3) gives "settings.text_size". at()
    // throws std::out_of_range for any value past the 16 entries.
    return QString::fromUtf16(rawValues.at(static_cast<std::size_t>(key)));
}

QZLocalizationTable table(std::shared_ptr<QZLocalizationCenter> center)
{
    // The table resolves through the centre it is given, so each page can supply its own.
    return QZLocalizationTable(QStringLiteral("Localizable"), QStringLiteral(":/ModSettings"), std::move(center));
}

QString resolve(const QZLocalizationTable &table, Key key)
{
    return table.resolve(rawValue(key));
}

} // namespace ModSettingsL10n
