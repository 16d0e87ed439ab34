/*
 * Checks the raw values of both language enums in both directions, the locale each code gives, and
 * bestMatch over a table of system tags and supported lists.
 */
#include <BaseLocalization/QZAppLanguage.h>

#include <gtest/gtest.h>

namespace {

using Language = QZResolvedAppLanguage;

TEST(AppLanguage, RawValuesRoundTripExactly)
{
    // Lists every choice with its raw value. For a resolved language, the same string must also
    // round-trip through the resolved conversions.
    const std::pair<QZAppLanguage, QString> table[] = {
        {QZAppLanguage::system, QStringLiteral("system")},
        {QZAppLanguage::english, QStringLiteral("en")},
        {QZAppLanguage::japanese, QStringLiteral("ja")},
        {QZAppLanguage::german, QStringLiteral("de")},
        {QZAppLanguage::french, QStringLiteral("fr")},
        {QZAppLanguage::simplifiedChinese, QStringLiteral("zh-Hans")},
        {QZAppLanguage::korean, QStringLiteral("ko")},
        {QZAppLanguage::spanish, QStringLiteral("es")},
        {QZAppLanguage::traditionalChinese, QStringLiteral("zh-Hant")},
        {QZAppLanguage::portugueseBrazil, QStringLiteral("pt-BR")},
        {QZAppLanguage::italian, QStringLiteral("it")},
    };
    for (const auto &[language, raw] : table) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(toRaw(language), raw);
        EXPECT_EQ(appLanguageFromRaw(raw), language);
        const std::optional<Language> resolved = resolvedAppLanguage(language);
        EXPECT_EQ(resolved.has_value(), language != QZAppLanguage::system);
        if (resolved) {
            EXPECT_EQ(toRaw(*resolved), raw);
            EXPECT_EQ(resolvedAppLanguageFromRaw(raw), resolved);
            EXPECT_EQ(appLanguage(*resolved), language);
        }
    }
    // Near misses in case, in form and in separator must be rejected, and so must the empty
    // string.
    for (const char *unknown : {"System", "EN", "zh", "pt", "zh_Hans", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(appLanguageFromRaw(QString::fromLatin1(unknown)), std::nullopt);
        EXPECT_EQ(resolvedAppLanguageFromRaw(QString::fromLatin1(unknown)), std::nullopt);
    }
    // system is a choice, not a resolved language.
    EXPECT_EQ(resolvedAppLanguageFromRaw(QStringLiteral("system")), std::nullopt);
}

TEST(AppLanguage, FormatsInTheLocaleOfItsCode)
{
    // German writes a decimal comma and English a point.
    EXPECT_EQ(locale(Language::german).toString(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(locale(Language::english).toString(1.5), QStringLiteral("1.5"));
    // The codes carry their script and region into the locale.
    EXPECT_EQ(locale(Language::traditionalChinese).script(), QLocale::TraditionalHanScript);
    EXPECT_EQ(locale(Language::portugueseBrazil).territory(), QLocale::Brazil);
}

TEST(AppLanguage, BestMatchOfTheSystemLanguages)
{
    const QList<Language> all(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end());
    const QList<Language> englishOnly{Language::english};
    struct Case
    {
        QStringList preferred;
        QList<Language> supported;
        std::optional<Language> expected;
    };
    // A region or an underscore form still matches by language, and Taiwan and Hong Kong imply
    // Traditional script. An unknown first tag, and a language Qt knows but the list leaves out,
    // are skipped. An empty tag or an empty list gives none.
    const Case table[] = {
        {{QStringLiteral("de-AT")}, all, Language::german},
        {{QStringLiteral("en_GB")}, all, Language::english},
        {{QStringLiteral("zh-Hant-TW")}, all, Language::traditionalChinese},
        {{QStringLiteral("zh-TW")}, all, Language::traditionalChinese},
        {{QStringLiteral("zh-HK")}, all, Language::traditionalChinese},
        {{QStringLiteral("zh-CN")}, all, Language::simplifiedChinese},
        {{QStringLiteral("zh")}, all, Language::simplifiedChinese},
        {{QStringLiteral("pt-BR")}, all, Language::portugueseBrazil},
        {{QStringLiteral("pt")}, all, Language::portugueseBrazil},
        {{QStringLiteral("pt-PT")}, all, std::nullopt},
        {{QStringLiteral("xx"), QStringLiteral("fr-CA")}, all, Language::french},
        {{QStringLiteral("ja"), QStringLiteral("en-US")}, englishOnly, Language::english},
        {{QStringLiteral("ja")}, englishOnly, std::nullopt},
        {{QStringLiteral("sv-SE"), QString()}, all, std::nullopt},
        {{}, all, std::nullopt},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.preferred.join(u',').toStdString());
        EXPECT_EQ(BaseLocalization::bestMatch(row.preferred, row.supported), row.expected);
    }
}

} // namespace
