#include <ModAbout/ModAboutBundle.h>
#include <ModAbout/ModAboutLegalContent.h>

#include <TestSupport/TemporaryDirectory.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using LegalError = ModAboutLegalContent::ValidationError;
using ID = ModAboutLegalDocumentID;

QByteArray document(const char *id, const char *english, const char *chinese, const char *extra = "")
{
    return QByteArray("{\"id\":\"") + id + "\",\"urls\":{\"en-US\":\"" + english + "\",\"zh-CN\":\"" + chinese + "\""
           + extra + "}}";
}

QByteArray file(const QByteArray &schema, const QList<QByteArray> &documents)
{
    return "{\"schemaVersion\":" + schema + ",\"generator\":\"ignored\",\"documents\":[" + documents.join(',') + "]}";
}

const QByteArray privacy =
    document("privacyPolicy", "https://example.com/en/privacy", "https://example.com/zh/privacy");
const QByteArray agreement = document("userAgreement", "https://example.com/en/terms", "https://example.com/zh/terms");

QByteArray withPrivacyAddress(const char *address)
{
    return file("1", {document("privacyPolicy", address, "https://example.com/zh/privacy"), agreement});
}

TEST(LegalContentTest, DecodesAValidFileAndPicksTheLanguagesAddress)
{
    const ModAboutLegalContent content = ModAboutLegalContent::decode(file("1", {privacy, agreement}));
    ASSERT_EQ(content.documents().size(), 2);
    const ModAboutLegalDocument &policy = content.documents().first();
    EXPECT_EQ(policy.id, ID::privacyPolicy);
    for (QZResolvedAppLanguage chinese :
         {QZResolvedAppLanguage::simplifiedChinese, QZResolvedAppLanguage::traditionalChinese})
        EXPECT_EQ(policy.url(chinese), QUrl(u"https://example.com/zh/privacy"_s));
    for (QZResolvedAppLanguage other :
         {QZResolvedAppLanguage::korean, QZResolvedAppLanguage::portugueseBrazil, QZResolvedAppLanguage::english})
        EXPECT_EQ(policy.url(other), QUrl(u"https://example.com/en/privacy"_s));
}

TEST(LegalContentTest, ValidationTable)
{
    struct Case
    {
        const char *name;
        QByteArray json;
        std::optional<LegalError> expected;
    };
    const Case table[] = {
        {"schema 2", file("2", {agreement}), LegalError::unsupportedSchema(2)},
        {"reversed order", file("1", {agreement, privacy}),
         LegalError::unexpectedDocumentOrder({ID::userAgreement, ID::privacyPolicy})},
        {"one document", file("1", {privacy}), LegalError::unexpectedDocumentOrder({ID::privacyPolicy})},
        {"a third locale",
         file("1",
              {document("privacyPolicy", "https://a.example", "https://b.example", ",\"ja-JP\":\"https://c.example\""),
               agreement}),
         LegalError::unexpectedLocales(ID::privacyPolicy, {u"en-US"_s, u"zh-CN"_s, u"ja-JP"_s})},
        {"only english", file("1", {privacy, "{\"id\":\"userAgreement\",\"urls\":{\"en-US\":\"https://a.example\"}}"}),
         LegalError::unexpectedLocales(ID::userAgreement, {u"en-US"_s})},
        {"http", withPrivacyAddress("http://example.com/privacy"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"upper-case scheme", withPrivacyAddress("HTTPS://example.com/privacy"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"user and password", withPrivacyAddress("https://user:secret@example.com/privacy"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"user only", withPrivacyAddress("https://user@example.com/privacy"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"fragment", withPrivacyAddress("https://example.com/privacy#frag"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"empty fragment", withPrivacyAddress("https://example.com/privacy#"),
         LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"no host", withPrivacyAddress("https:///privacy"), LegalError::invalidURL(ID::privacyPolicy, u"en-US"_s)},
        {"port, path and query", withPrivacyAddress("https://example.com:8443/legal/privacy?lang=en"), std::nullopt},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        try {
            ModAboutLegalContent::decode(row.json);
            EXPECT_FALSE(row.expected.has_value());
        } catch (const LegalError &error) {
            ASSERT_TRUE(row.expected.has_value()) << error.what();
            EXPECT_EQ(error, *row.expected);
        }
    }
}

TEST(LegalContentTest, DecodingErrors)
{
    const QByteArray table[] = {
        file("1", {document("cookiePolicy", "https://a.example", "https://b.example"), agreement}),
        file("1.5", {privacy, agreement}),
        file("\"1\"", {privacy, agreement}),
        withPrivacyAddress("https://exa mple.com/"),
        "{\"schemaVersion\":1}",
        "not json",
    };
    for (const QByteArray &json : table)
        EXPECT_THROW(ModAboutLegalContent::decode(json), ModAboutLegalContent::DecodingError) << json.toStdString();
}

TEST(LegalContentTest, BuiltInCodeValidatesLikeAFile)
{
    const ModAboutLegalDocument upper{
        ID::privacyPolicy, {{u"en-US"_s, QUrl(u"https://a.example"_s)}, {u"zh-CN"_s, QUrl(u"ftp://a.example"_s)}}};
    const ModAboutLegalDocument terms{
        ID::userAgreement, {{u"en-US"_s, QUrl(u"https://a.example"_s)}, {u"zh-CN"_s, QUrl(u"https://b.example"_s)}}};
    EXPECT_THROW(ModAboutLegalContent(1, {upper, terms}), LegalError);
}

using LegalBundleTest = BerthixTesting::TemporaryDirectoryTest;

TEST_F(LegalBundleTest, LegalContentFromTheBundle)
{
    const ModAboutBundle bundle(temp.path());
    const QString name = QStringLiteral("ProductLegalLinks.generated");
    EXPECT_EQ(ModAboutLegalContent::bundled(bundle, name), std::nullopt);
    temp.createFile(name + QStringLiteral(".json"), file("1", {privacy, agreement}));
    EXPECT_EQ(ModAboutLegalContent::bundled(bundle, name),
              ModAboutLegalContent::decode(file("1", {privacy, agreement})));
    temp.createFile(name + QStringLiteral(".json"), "{");
    EXPECT_THROW(ModAboutLegalContent::bundled(bundle, name), ModAboutLegalContent::DecodingError);
}

} // namespace
