/*
 * Tests the localization. Each key maps to a unique raw string and back, each bundled language
 * table holds exactly those keys with non-empty text, and resolve picks the language from a
 * QZLocalizationCenter: the best match among the system languages, or one chosen in the centre.
 */
#include <CoreUI/UIL10n.h>

#include <BaseLocalization/QZLocalizationCenter.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kitResources = QStringLiteral(":/CorvaneCoreUI");

TEST(UIL10n, EveryKeyRoundTripsThroughItsRawValue)
{
    QSet<QString> raws;
    // Keys are built from every index below keyCount. The set size shows that no two keys share a
    // raw value. Lookup by raw value is case-sensitive, and an unknown raw gives nullopt.
    for (std::size_t index = 0; index < QZUIL10n::keyCount; ++index) {
        const auto key = QZUIL10n::Key(index);
        raws.insert(QZUIL10n::toRaw(key));
        EXPECT_EQ(QZUIL10n::keyFromRaw(QZUIL10n::toRaw(key)), key);
    }
    EXPECT_EQ(raws.size(), qsizetype(QZUIL10n::keyCount));
    EXPECT_EQ(QZUIL10n::keyFromRaw(QStringLiteral("common.back")), QZUIL10n::Key::back);
    EXPECT_EQ(QZUIL10n::keyFromRaw(QStringLiteral("Common.Back")), std::nullopt);
    EXPECT_EQ(QZUIL10n::keyFromRaw(QStringLiteral("text_size.extraLarge")), std::nullopt);
}

TEST(UIL10n, EveryLanguageTableHoldsExactlyTheKitKeys)
{
    // Each language directory under the kit resources holds one Localizable.json, and the count of
    // ten pins the set of bundled languages.
    const QStringList languages = QDir(kitResources).entryList(QDir::Dirs);
    EXPECT_EQ(languages.size(), 10);
    for (const QString &language : languages) {
        SCOPED_TRACE(language.toStdString());
        QFile file(kitResources % u'/' % language % QStringLiteral("/Localizable.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(table.size(), qsizetype(QZUIL10n::keyCount));
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            EXPECT_TRUE(QZUIL10n::keyFromRaw(entry.key())) << entry.key().toStdString();
            EXPECT_FALSE(entry->toString().isEmpty());
        }
    }
}

// The centre gets every resolved app language and fresh in-memory defaults, so only the given
// system languages decide.
std::shared_ptr<QZLocalizationCenter> centerFor(const QStringList &systemLanguages)
{
    return std::make_shared<QZLocalizationCenter>(
        std::make_shared<BaseDefaults::InMemoryUserDefaults>(),
        QList<QZResolvedAppLanguage>(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end()), systemLanguages);
}

TEST(UIL10n, SpeaksTheBestSystemLanguageAndFallsBackToEnglish)
{
    struct Case
    {
        QStringList systemLanguages;
        QString expected;
    };
    // A region falls back to its language (de-AT gives German), zh-Hant-TW finds Traditional
    // Chinese, and pt-BR matches while pt-PT falls to English. Unknown languages are skipped in
    // list order, so "xx" then fr-CA gives French, and with no match or no languages the result is
    // English.
    const Case table[] = {
        {{QStringLiteral("de-AT")}, QStringLiteral("Zurück")},
        {{QStringLiteral("zh-Hant-TW")}, QStringLiteral("返回")},
        {{QStringLiteral("pt-BR")}, QStringLiteral("Voltar")},
        {{QStringLiteral("pt-PT")}, QStringLiteral("Back")},
        {{QStringLiteral("xx"), QStringLiteral("fr-CA")}, QStringLiteral("Retour")},
        {{QStringLiteral("xx")}, QStringLiteral("Back")},
        {{}, QStringLiteral("Back")},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.systemLanguages.join(u',').toStdString());
        EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::back, *centerFor(row.systemLanguages)), row.expected);
    }
}

TEST(UIL10n, FollowsTheLanguageChosenInItsCentre)
{
    const auto center = centerFor({QStringLiteral("en-US")});
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::textSizeLabel, *center), QStringLiteral("Text Size"));
    center->setLanguage(QZAppLanguage::japanese);
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::textSizeLabel, *center), QStringLiteral("文字サイズ"));
    // Choosing system again returns to the system languages' match.
    center->setLanguage(QZAppLanguage::system);
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::textSizeLabel, *center), QStringLiteral("Text Size"));
}

} // namespace
