/*
 * Maps the application's languages to their codes and locales, converts between the user's choice
 * and the resolved language, and matches system language tags against the supported languages. The
 * code table and both enums share one order. A resolved language indexes languageTable directly,
 * and a choice is its resolved language shifted one place past system. bestMatch walks the
 * preferred tags in order, reads each through QLocale and returns the first supported one.
 */
#include "QZAppLanguage.h"

namespace {

struct LanguageRow
{
    QZResolvedAppLanguage language;
    QLatin1String code;
};

// In the order of QZResolvedAppLanguage.
constexpr std::array<LanguageRow, 10> languageTable{{
    {QZResolvedAppLanguage::english, QLatin1String("en")},
    {QZResolvedAppLanguage::japanese, QLatin1String("ja")},
    {QZResolvedAppLanguage::german, QLatin1String("de")},
    {QZResolvedAppLanguage::french, QLatin1String("fr")},
    {QZResolvedAppLanguage::simplifiedChinese, QLatin1String("zh-Hans")},
    {QZResolvedAppLanguage::korean, QLatin1String("ko")},
    {QZResolvedAppLanguage::spanish, QLatin1String("es")},
    {QZResolvedAppLanguage::traditionalChinese, QLatin1String("zh-Hant")},
    {QZResolvedAppLanguage::portugueseBrazil, QLatin1String("pt-BR")},
    {QZResolvedAppLanguage::italian, QLatin1String("it")},
}};

// The raw value of the system choice. It is no language code, so resolvedAppLanguageFromRaw finds
// no row for it.
const QLatin1String systemRaw("system");

// Gives none for an empty tag, for a language the application does not speak, and for any
// Portuguese other than Brazil's.
std::optional<QZResolvedAppLanguage> applicationLanguageOf(const QString &tag)
{
    // QLocale answers the C locale for a tag whose language it doesn't know, and fills in the likely script and
    // region of a bare language ("zh" is Simplified Chinese, "pt" is Portuguese of Brazil).
    if (tag.isEmpty())
        return std::nullopt;
    const QLocale preferred(tag);
    switch (preferred.language()) {
    case QLocale::English:
        return QZResolvedAppLanguage::english;
    case QLocale::Japanese:
        return QZResolvedAppLanguage::japanese;
    case QLocale::German:
        return QZResolvedAppLanguage::german;
    case QLocale::French:
        return QZResolvedAppLanguage::french;
    case QLocale::Korean:
        return QZResolvedAppLanguage::korean;
    case QLocale::Spanish:
        return QZResolvedAppLanguage::spanish;
    case QLocale::Italian:
        return QZResolvedAppLanguage::italian;
    case QLocale::Chinese:
        // A Chinese tag without Traditional Han script, such as "zh" or "zh-CN", counts as
        // Simplified.
        return preferred.script() == QLocale::TraditionalHanScript ? QZResolvedAppLanguage::traditionalChinese
                                                                   : QZResolvedAppLanguage::simplifiedChinese;
    case QLocale::Portuguese:
        // Only Brazilian Portuguese is offered. "pt-PT" gives none, while a bare "pt" is filled in
        // as Brazil and matches.
        if (preferred.territory() == QLocale::Brazil)
            return QZResolvedAppLanguage::portugueseBrazil;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

QString toRaw(QZResolvedAppLanguage language)
{
    // Indexes by the enum's value, so each row must sit at its enumerator's position.
    return languageTable[std::size_t(language)].code;
}

std::optional<QZResolvedAppLanguage> resolvedAppLanguageFromRaw(const QString &raw)
{
    // Compares exactly, so "EN", "zh" and "zh_Hans" match no row.
    for (const LanguageRow &row : languageTable) {
        if (raw == row.code)
            return row.language;
    }
    return std::nullopt;
}

QLocale locale(QZResolvedAppLanguage language)
{
    return QLocale(toRaw(language));
}

QString toRaw(QZAppLanguage language)
{
    const std::optional<QZResolvedAppLanguage> chosen = resolvedAppLanguage(language);
    return chosen ? toRaw(*chosen) : QString(systemRaw);
}

std::optional<QZAppLanguage> appLanguageFromRaw(const QString &raw)
{
    if (raw == systemRaw)
        return QZAppLanguage::system;
    const std::optional<QZResolvedAppLanguage> chosen = resolvedAppLanguageFromRaw(raw);
    return chosen ? std::optional(appLanguage(*chosen)) : std::nullopt;
}

// QZAppLanguage lists `system` first, then the resolved languages in their own order.
QZAppLanguage appLanguage(QZResolvedAppLanguage language)
{
    // For example, resolved german (2) becomes QZAppLanguage 3, german, because system takes 0.
    return QZAppLanguage(int(language) + 1);
}

std::optional<QZResolvedAppLanguage> resolvedAppLanguage(QZAppLanguage language)
{
    if (language == QZAppLanguage::system)
        return std::nullopt;
    // The inverse shift: QZAppLanguage::italian (10) gives resolved italian (9).
    return QZResolvedAppLanguage(int(language) - 1);
}

namespace BaseLocalization {

std::optional<QZResolvedAppLanguage> bestMatch(const QStringList &preferredLanguages,
                                               const QList<QZResolvedAppLanguage> &supportedLanguages)
{
    for (const QString &tag : preferredLanguages) {
        const std::optional<QZResolvedAppLanguage> language = applicationLanguageOf(tag);
        // A tag Qt knows but the supported list leaves out is passed over, and the next tag is
        // tried.
        if (language && supportedLanguages.contains(*language))
            return language;
    }
    return std::nullopt;
}

} // namespace BaseLocalization
