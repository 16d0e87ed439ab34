/*
 * Defines a four-key table over the test resources. It checks that LibraryTexts answers in the
 * shared centre's language, falls back to English and then to the key string, and maps keys to and
 * from their strings.
 */
#include <BaseLocalization/LibraryTexts.h>
#include <BaseLocalization/QZLocalizationCenter.h>

#include <gtest/gtest.h>

enum class ExampleKey : std::uint8_t { greeting, farewell, items, missing };

using ExampleL10n = BaseLocalization::LibraryTexts<ExampleKey, 4>;

// The specialisation gives ExampleL10n one string per enumerator, in order, plus the resource
// root. As the tests show, the last string has no text in the German or the English table.
template<>
const BaseLocalization::KeyedTable<ExampleKey, 4> &ExampleL10n::table()
{
    static const BaseLocalization::KeyedTable<ExampleKey, 4> shared(
        {{QStringLiteral("greeting"), QStringLiteral("farewell"), QStringLiteral("items"),
          QStringLiteral("no.such.key")}},
        QStringLiteral(":/BaseLocalizationTests"));
    return shared;
}

namespace {

class LibraryTextsTest : public testing::Test
{
protected:
    // The tests change the process-wide centre, so each one restores the system choice. This also
    // writes system into the standard user defaults.
    void TearDown() override { QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::system); }
};

TEST_F(LibraryTextsTest, AnswersTheApplicationLanguageThenEnglishThenTheKey)
{
    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::german);
    EXPECT_EQ(ExampleL10n::resolve(ExampleKey::greeting), QStringLiteral("Hallo"));
    // farewell has no German text, so English answers.
    EXPECT_EQ(ExampleL10n::resolve(ExampleKey::farewell), QStringLiteral("Goodbye"));
    EXPECT_EQ(ExampleL10n::resolve(ExampleKey::missing), QStringLiteral("no.such.key"));
    // The German locale writes 1.5 as "1,5", while the text argument goes in as it is.
    EXPECT_EQ(ExampleL10n::format(ExampleKey::items, {QStringLiteral("3"), 1.5}),
              QStringLiteral("3 Objekte mit 1,5 MB"));

    QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    EXPECT_EQ(ExampleL10n::resolve(ExampleKey::greeting), QStringLiteral("Hello"));
    EXPECT_EQ(ExampleL10n::format(ExampleKey::items, {QStringLiteral("3"), 1.5}), QStringLiteral("3 items of 1.5 MB"));
}

TEST_F(LibraryTextsTest, FindsAKeyByItsStringOnly)
{
    EXPECT_EQ(ExampleL10n::rawValue(ExampleKey::missing), QStringLiteral("no.such.key"));
    EXPECT_EQ(ExampleL10n::fromRaw(QStringLiteral("farewell")), ExampleKey::farewell);
    // fromRaw matches the key string exactly, not another case of it or its translated text.
    EXPECT_EQ(ExampleL10n::fromRaw(QStringLiteral("Farewell")), std::nullopt);
    EXPECT_EQ(ExampleL10n::fromRaw(QStringLiteral("Goodbye")), std::nullopt);
}

} // namespace
