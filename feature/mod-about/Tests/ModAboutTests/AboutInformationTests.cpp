#include <ModAbout/ModAboutBundle.h>
#include <ModAbout/ModAboutModels.h>
#include <ModAbout/StringsFile.h>

#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Error = ModAboutInformation::ValidationError;
using Field = ModAboutInformation::LocalizedField;
using Language = QZResolvedAppLanguage;

const QList<Language> allLanguages(allResolvedAppLanguages.begin(), allResolvedAppLanguages.end());

QByteArray infoPlist(const QList<std::pair<const char *, const char *>> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto &[key, value] : entries)
        xml += QByteArray("<key>") + key + "</key>" + value;
    return xml + "</dict></plist>";
}

QByteArray text(const char *value)
{
    return QByteArray("<string>") + value + "</string>";
}

QString purposeOf(Language language)
{
    return QStringLiteral("Purpose ") + toRaw(language);
}

TEST(StringsFileTest, ReadsTheOldStyleFormAndPropertyLists)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::optional<QHash<QString, QString>> expected;
    };
    const Case table[] = {
        {"comments and escapes",
         "/* Copyright */\n\"NSHumanReadableCopyright\" = \"\\u00A9 2026 \\\"Berth\\\"\\n\";\n// done\n"
         "CFBundleName = Berth;\n",
         QHash<QString, QString>{{u"NSHumanReadableCopyright"_s, QString::fromUtf16(u"\u00A9 2026 \"Berth\"\n")},
                                 {u"CFBundleName"_s, u"Berth"_s}}},
        {"utf-16 with byte order mark",
         QByteArray("\xFF\xFE", 2)
             + QByteArray(reinterpret_cast<const char *>(u"\"a\" = \"b\";"), int(sizeof(u"\"a\" = \"b\";") - 2)),
         QHash<QString, QString>{{u"a"_s, u"b"_s}}},
        {"xml property list", infoPlist({{"a", text("b")}}), QHash<QString, QString>{{u"a"_s, u"b"_s}}},
        {"xml list with a number", infoPlist({{"a", "<integer>1</integer>"}}), std::nullopt},
        {"missing semicolon", "\"a\" = \"b\"", std::nullopt},
        {"unterminated text", "\"a\" = \"b;", std::nullopt},
        {"empty", "", QHash<QString, QString>{}},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ModAbout::parseStringsFile(row.bytes), row.expected);
    }
}

class BundledInformationTest : public BerthixTesting::TemporaryDirectoryTest
{
protected:
    ModAboutInformation build(const QString &fallback = QStringLiteral("Fallback"),
                              const QList<Language> &languages = allLanguages) const
    {
        const ModAboutBundle bundle(temp.path());
        return ModAboutBundledInformationBuilder(bundle, languages, fallback, purposeOf).build();
    }

    void giveCopyrights(const QList<Language> &languages, const char *line = "\"NSHumanReadableCopyright\" = "
                                                                             "\"(c) Berth\";") const
    {
        for (Language language : languages)
            temp.createFile(toRaw(language) + QStringLiteral(".lproj/InfoPlist.strings"), line);
    }
};

TEST_F(BundledInformationTest, ProductNameVersionAndBuild)
{
    temp.createFile(u"Info.plist"_s, infoPlist({{"CFBundleDisplayName", text("  ")},
                                                {"CFBundleName", text(" Berth ")},
                                                {"CFBundleShortVersionString", text(" 1.2 ")},
                                                {"CFBundleVersion", text("  ")}}));
    const ModAboutInformation information = build();
    EXPECT_EQ(information.productName(), u"Berth"_s);
    EXPECT_EQ(information.version(), u"1.2"_s);
    EXPECT_EQ(information.build(), std::nullopt);
    EXPECT_EQ(information.purpose(Language::german), u"Purpose de"_s);
}

TEST_F(BundledInformationTest, NamesFallBackAndNonTextsAreAbsent)
{
    temp.createFile(u"Info.plist"_s, infoPlist({{"CFBundleName", "<integer>7</integer>"},
                                                {"CFBundleVersion", "<integer>42</integer>"}}));
    const ModAboutInformation information = build(QStringLiteral("  Word  "));
    EXPECT_EQ(information.productName(), u"Word"_s);
    EXPECT_EQ(information.build(), std::nullopt);
    try {
        build(QStringLiteral("   "), {});
        FAIL() << "a blank name must be refused";
    } catch (const Error &error) {
        // The name is checked before the languages.
        EXPECT_EQ(error, Error::emptyProductName());
    }
}

TEST_F(BundledInformationTest, CopyrightOnlyWhenEveryLanguageHasOne)
{
    giveCopyrights(allLanguages.mid(1));
    const ModAboutInformation missingOne = build();
    for (Language language : allLanguages)
        EXPECT_EQ(missingOne.copyright(language), std::nullopt) << toRaw(language).toStdString();

    giveCopyrights({allLanguages.first()}, "\"NSHumanReadableCopyright\" = \"   \";");
    EXPECT_TRUE(build().copyrightByLanguage().empty());

    giveCopyrights({allLanguages.first()});
    const ModAboutInformation complete = build();
    for (Language language : allLanguages)
        EXPECT_EQ(complete.copyright(language), u"(c) Berth"_s);
}

TEST(AboutInformationTest, ValidationTable)
{
    const QList<Language> two{Language::english, Language::german};
    const ModAboutInformation::LanguageMap purposes{{Language::english, u"Docks"_s}, {Language::german, u"Docks"_s}};
    struct Case
    {
        const char *name;
        QList<Language> languages;
        ModAboutInformation::LanguageMap purposes;
        ModAboutInformation::LanguageMap copyrights;
        std::optional<Error> expected;
    };
    const Case table[] = {
        {"valid, empty copyrights", two, purposes, {}, std::nullopt},
        {"no languages", {}, {}, {}, Error::invalidSupportedLanguages()},
        {"a language twice", {Language::english, Language::english}, purposes, {}, Error::invalidSupportedLanguages()},
        {"purpose missing a language",
         two,
         {{Language::english, u"Docks"_s}},
         {},
         Error::unexpectedLanguages(Field::purpose, {Language::english})},
        {"empty purpose",
         two,
         {{Language::english, u"Docks"_s}, {Language::german, u" \n"_s}},
         {},
         Error::emptyLocalizedValue(Field::purpose, Language::german)},
        {"copyright of a foreign language",
         two,
         purposes,
         {{Language::english, u"c"_s}, {Language::german, u"c"_s}, {Language::french, u"c"_s}},
         Error::unexpectedLanguages(Field::copyright, {Language::english, Language::german, Language::french})},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        try {
            const ModAboutInformation information(u"Berth"_s, row.languages, row.purposes, std::nullopt, std::nullopt,
                                                  row.copyrights);
            EXPECT_FALSE(row.expected.has_value());
            EXPECT_EQ(information.purpose(Language::korean), QString());
            EXPECT_EQ(information.copyright(Language::english), std::nullopt);
        } catch (const Error &error) {
            ASSERT_TRUE(row.expected.has_value()) << error.what();
            EXPECT_EQ(error, *row.expected);
        }
    }
}

} // namespace
