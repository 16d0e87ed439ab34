#include <CoreUI/LocalizationTable.h>
#include <CoreUI/UIL10n.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kitResources = QStringLiteral(":/CorvaneCoreUI");
const QString localizable = QStringLiteral("Localizable");

TEST(UIL10n, EveryKeyRoundTripsThroughItsRawValue)
{
    QSet<QString> raws;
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

TEST(LocalizationTable, PicksTheBestLanguageAndFallsBackToEnglish)
{
    struct Case
    {
        QStringList preferred;
        QString expected;
    };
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
        SCOPED_TRACE(row.preferred.join(u',').toStdString());
        const CorvaneCoreUI::LocalizationTable localization(kitResources, localizable, row.preferred);
        EXPECT_EQ(localization.resolve(QStringLiteral("common.back")), row.expected);
    }
}

TEST(LocalizationTable, AMissingTableOrTextAnswersTheKey)
{
    const CorvaneCoreUI::LocalizationTable missing(QStringLiteral(":/NoSuchLibrary"), localizable,
                                                   {QStringLiteral("en")});
    EXPECT_EQ(missing.resolve(QStringLiteral("common.back")), QStringLiteral("common.back"));
    EXPECT_EQ(missing.resolve(QStringLiteral("text_size.label")), QStringLiteral("text_size.label"));

    const CorvaneCoreUI::LocalizationTable kit(kitResources, localizable, {QStringLiteral("en")});
    EXPECT_EQ(kit.resolve(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
}

TEST(UIL10n, ResolvesForTheLanguageInForce)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::textSizeLabel), QStringLiteral("文字サイズ"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(QZUIL10n::resolve(QZUIL10n::Key::textSizeLabel), QStringLiteral("Text Size"));
    QLocale::setDefault(before);
}

} // namespace
