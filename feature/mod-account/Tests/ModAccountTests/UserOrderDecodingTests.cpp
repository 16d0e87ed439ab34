/*
 * Checks how the `user_order` module decodes answers, applies its success test and builds its
 * request. Each decoding row pairs a body with either `nullptr`, meaning decoding must fail, or a
 * function that fills the expected `Response` starting from a default one. The rows show that
 * wrong JSON types fail the whole answer, that absent or null keys fall back to alternative
 * spellings or defaults, and that a bad app-update configuration is dropped without failing. The
 * request must carry only the session's account number and, when present, its channel.
 */
#include <ModAccount/ModAccountUserOrder.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ModAccountUserOrder::decode;
using ModAccountUserOrder::Response;

struct DecodingCase
{
    const char *body;
    // Nothing: the answer must fail to decode.
    std::function<void(Response &)> expected;
};

// Rows list only the fields that differ from a default `Response`; this applies them.
Response decoded(const std::function<void(Response &)> &fill)
{
    Response response;
    fill(response);
    return response;
}

TEST(UserOrderDecodingTest, AnswersAreLenientByKeyAndStrictByType)
{
    const std::function<void(Response &)> none = [](Response &) {};
    // A null `code`, and a `code` of 200.0, decode like a default answer, while a string,
    // fractional or huge code fails. A number where `accountNo` expects text, or a boolean for
    // `nickName`, also fails.
    const QList<DecodingCase> cases = {
        {"{}", none},
        {R"({"code":null})", none},
        {R"({"code":200.0})", none},
        {R"({"code":"200"})", nullptr},
        {R"({"code":200.5})", nullptr},
        {R"({"code":1e30})", nullptr},
        {R"({"accountNo":12345})", nullptr},
        {R"({"nickName":true})", nullptr},
        {"[]", nullptr},
        {"not json", nullptr},
        {R"({"code":401,"message":""})",
         [](Response &r) {
             r.code = 401;
             r.message = QString();
         }},
        {R"({"nickName":"","nickname":"Ada"})", [](Response &r) { r.nickName = QString(); }},
        {R"({"nickName":null,"nick_name":"Ada"})", [](Response &r) { r.nickName = QStringLiteral("Ada"); }},
        {R"({"app_id":"berthix","account_no":"7","account_channel":"EMAIL","app_account_session":"t"})",
         [](Response &r) {
             r.appID = QStringLiteral("berthix");
             r.accountNo = QStringLiteral("7");
             r.accountChannel = QStringLiteral("EMAIL");
             r.appAccountSession = QStringLiteral("t");
         }},
        {R"({"headImgUrl":"https://a/b.png"})", [](Response &r) { r.headimgURL = QStringLiteral("https://a/b.png"); }},
        {R"({"linkedAccounts":null,"linked_accounts":[]})", none},
        {R"({"linkedAccounts":[{}]})", [](Response &r) { r.linkedAccounts = {{}}; }},
        {R"({"linkedAccounts":[{"user_id":"a@b.co","account_no":"7","accountChannel":"email"}]})",
         [](Response &r) {
             r.linkedAccounts = {{QStringLiteral("a@b.co"), QStringLiteral("7"), QStringLiteral("email")}};
         }},
        {R"({"linkedAccounts":{}})", nullptr},
        {R"({"linkedAccounts":[3]})", nullptr},
        {R"({"linkedAccounts":[{"userId":3}]})", nullptr},
        {R"({"featureConfig":null,"feature_config":{"a":1}})", [](Response &r) { r.featureConfigData = R"({"a":1})"; }},
        {R"({"featureConfig":"x"})", [](Response &r) { r.featureConfigData = R"("x")"; }},
        {R"({"featureConfig":false})", [](Response &r) { r.featureConfigData = "false"; }},
        {R"({"featureConfig":[1,"a",null]})", [](Response &r) { r.featureConfigData = R"([1,"a",null])"; }},
        {R"({"config":{"appVersion":"12"}})",
         [](Response &r) {
             r.appUpdateConfiguration = {{12, QString()}};
         }},
        {R"({"config":{"appVersion":" 7 ","appMustUpdate":true}})",
         [](Response &r) {
             r.appUpdateConfiguration = {{7, QStringLiteral("true")}};
         }},
        {R"({"config":{"appVersion":7,"app_must_update":2}})",
         [](Response &r) {
             r.appUpdateConfiguration = {{7, QStringLiteral("2")}};
         }},
        {R"({"config":{"appVersion":3.5}})", none},
        {R"({"config":{"appVersion":0}})", none},
        {R"({"config":{"appVersion":-2}})", none},
        {R"({"config":{"appVersion":"v3"}})", none},
        {R"({"config":{"appVersion":"99999999999999999999"}})", none},
        {R"({"config":{"appVersion":"v3","app_version":3}})",
         [](Response &r) {
             r.appUpdateConfiguration = {{3, QString()}};
         }},
        {R"({"config":"3","nickName":"Ada"})", [](Response &r) { r.nickName = QStringLiteral("Ada"); }},
    };
    for (const DecodingCase &row : cases) {
        SCOPED_TRACE(row.body);
        const std::optional<Response> response = decode(QByteArray(row.body));
        if (!row.expected) {
            EXPECT_EQ(response, std::nullopt);
            continue;
        }
        EXPECT_EQ(response, decoded(row.expected));
    }
}

TEST(UserOrderDecodingTest, OnlyCode200PassesTheSuccessTest)
{
    Response response;
    // A default `Response` passes the success test.
    EXPECT_EQ(ModAccountUserOrder::successTestFailure(response), std::nullopt);
    response.code = 500;
    // A failing code without a message of its own yields generated text that includes the code.
    EXPECT_EQ(ModAccountUserOrder::successTestFailure(response),
              ModAccountClientError::requestFailed(QStringLiteral("Account request failed (500)")));
    response.message = QString();
    // Once a message is set, even to an empty one, it replaces the generated text.
    EXPECT_EQ(ModAccountUserOrder::successTestFailure(response), ModAccountClientError::requestFailed(QString()));
}

TEST(UserOrderDecodingTest, TheRequestNamesTheSessionsAccountAndChannelOnly)
{
    const ModAccountSession withChannel{QStringLiteral("berthix"), QStringLiteral("7"), QStringLiteral("t"),
                                        QStringLiteral("EMAIL"),   QString(),           std::nullopt};
    ModAccountSession withoutChannel = withChannel;
    withoutChannel.channel.clear();
    // The account number is sent as `userId`, and `channel` is added only when non-empty. Without
    // a session, `userId` is empty. The token and app ID are never sent.
    const QList<std::pair<std::optional<ModAccountSession>, QZCMSRequest::FieldBody>> cases = {
        {withChannel,
         {{QStringLiteral("userId"), QStringLiteral("7")}, {QStringLiteral("channel"), QStringLiteral("EMAIL")}}},
        {withoutChannel, {{QStringLiteral("userId"), QStringLiteral("7")}}},
        {std::nullopt, {{QStringLiteral("userId"), QString()}}},
    };
    for (const auto &[session, body] : cases) {
        const QZCMSRequest request = ModAccountUserOrder::request(session);
        EXPECT_EQ(request.path, QStringLiteral("/v1/app-login/user_order"));
        EXPECT_EQ(request.method, QZHTTPMethod::post);
        EXPECT_EQ(request.label, QStringLiteral("corvane.account.user_order"));
        EXPECT_EQ(std::get<QZCMSRequest::FieldBody>(request.body), body);
    }
}

} // namespace
