#pragma once

#include <QString>

#include <array>
#include <optional>

class QZLocalizationCenter;

// The kit's own texts: the back and close buttons, the password reveal button and the settings pickers.
namespace QZUIL10n {

enum class Key {
    back,
    close,
    showPassword,
    hidePassword,
    languageLabel,
    languageSystem,
    languageEnglish,
    languageJapanese,
    languageGerman,
    languageFrench,
    languageSimplifiedChinese,
    languageKorean,
    languageSpanish,
    languageTraditionalChinese,
    languagePortugueseBrazil,
    languageItalian,
    appearanceLabel,
    appearanceSystem,
    appearanceLight,
    appearanceDark,
    textSizeLabel,
    textSizeSmall,
    textSizeStandard,
    textSizeLarge,
    textSizeExtraLarge,
};
inline constexpr std::size_t keyCount = 25;

// The key string, as it stands in the "Localizable" table.
QString toRaw(Key key);
// Exact, case-sensitive key strings only.
std::optional<Key> keyFromRaw(const QString &raw);

// The key's text in the kit's "Localizable" table for the language of the shared localization centre, else in
// English, else the key string itself.
QString resolve(Key key);
// The same for the language of the given centre, which the settings pickers speak.
QString resolve(Key key, const QZLocalizationCenter &center);

} // namespace QZUIL10n
