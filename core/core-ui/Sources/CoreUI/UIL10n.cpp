/*
 * Maps each Key to its dotted key string through a table kept in the enum's order, maps a string
 * back to its Key by a linear search, and looks a key's text up in the kit's texts for a
 * localization centre's language.
 */
#include "UIL10n.h"

#include <BaseLocalization/LocalizedTexts.h>
#include <BaseLocalization/QZLocalizationCenter.h>

namespace QZUIL10n {

namespace {

// In the order of Key.
constexpr std::array<const char *, keyCount> rawKeys{
    "common.back",
    "common.close",
    "common.show_password",
    "common.hide_password",
    "language.label",
    "language.system",
    "language.english",
    "language.japanese",
    "language.german",
    "language.french",
    "language.simplified_chinese",
    "language.korean",
    "language.spanish",
    "language.traditional_chinese",
    "language.portuguese_brazil",
    "language.italian",
    "appearance.label",
    "appearance.system",
    "appearance.light",
    "appearance.dark",
    "text_size.label",
    "text_size.small",
    "text_size.standard",
    "text_size.large",
    "text_size.extra_large",
};

} // namespace

QString toRaw(Key key)
{
    // The Key's numeric value indexes the table directly, so each new Key needs its string at the
    // same position in rawKeys.
    return QLatin1String(rawKeys[std::size_t(key)]);
}

std::optional<Key> keyFromRaw(const QString &raw)
{
    // Scans all keyCount strings; the matching index is the Key because the table follows the
    // enum, e.g. "common.close" matches at index 1 and gives Key::close.
    for (std::size_t index = 0; index < keyCount; ++index) {
        if (raw == QLatin1String(rawKeys[index]))
            return Key(index);
    }
    return std::nullopt;
}

QString resolve(Key key)
{
    return resolve(key, *QZLocalizationCenter::shared());
}

QString resolve(Key key, const QZLocalizationCenter &center)
{
    // One copy of the kit's texts for every centre, so each language's table is read once.
    static const BaseLocalization::LocalizedTexts texts(QStringLiteral(":/CorvaneCoreUI"),
                                                        QStringLiteral("Localizable"));
    // The language comes from a fresh snapshot on each call, so a change of language in the centre
    // shows in the next call.
    return texts.text(toRaw(key), center.snapshot().resolvedLanguage);
}

} // namespace QZUIL10n
