/*
 * Checks the e-mail login answer decoders against raw JSON bodies. Each decoder either returns its
 * answer struct or throws a QZCMSBackendError of kind decoding, which expectUndecodable asserts.
 * The rows show the following rules. A camelCase key wins over its snake_case spelling. A null
 * value counts as absent. A missing code reads as 200, except for deletion, which needs its code.
 */
#include <BaseNetwork/QZCMSBackendError.h>
#include <ModAccount/ModAccountEmailLoginResponses.h>

#include <gtest/gtest.h>

namespace {

namespace Responses = ModAccountEmailLoginResponses;

// Passes only when decode throws a QZCMSBackendError of kind decoding. A normal return fails the
// test and names the body. Any other exception type escapes to gtest.
void expectUndecodable(const std::function<void()> &decode, const char *body)
{
    try {
        decode();
        ADD_FAILURE() << "decoded: " << body;
    } catch (const QZCMSBackendError &error) {
        EXPECT_EQ(error.kind(), QZCMSBackendError::Kind::decoding) << body;
    }
}

TEST(EmailLoginResponses, AccountStatusReadsCamelCaseBeforeSnakeCase)
{
    using Next = Responses::NextAction;
    struct Row
    {
        const char *body;
        Responses::AccountStatus expected;
    };
    // The third row shows a null camelCase value falling back to the snake_case key, so
    // PASSWORD_LOGIN comes from next_action. Unknown keys such as "extra" are ignored.
    const QList<Row> rows{
        {R"({"next_action":"REGISTER"})", {200, std::nullopt, Next::registerAccount}},
        {R"({"code":200,"nextAction":"PASSWORD_LOGIN","next_action":"REGISTER"})",
         {200, std::nullopt, Next::passwordLogin}},
        {R"({"code":null,"nextAction":null,"next_action":"PASSWORD_LOGIN"})", {200, std::nullopt, Next::passwordLogin}},
        {R"({"code":20111,"message":"No.","extra":[1]})", {20111, QStringLiteral("No."), std::nullopt}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Responses::accountStatus(row.body), row.expected) << row.body;
    // An unknown camelCase action fails even beside a valid snake_case one, so there is no
    // fallback once a value is present. Text or fractional codes, a numeric message, a top-level
    // array and non-JSON also fail.
    for (const char *body : {R"({"nextAction":"SIGN_UP","next_action":"REGISTER"})", R"({"code":"200"})",
                             R"({"code":200.5})", R"({"message":7})", R"([1])", "not json"})
        expectUndecodable([body] { Responses::accountStatus(body); }, body);
}

TEST(EmailLoginResponses, CodeAnswersDefaultTheirDelays)
{
    // An empty object gives code 200, a 120-second resend delay and an 1800-second expiry.
    EXPECT_EQ(Responses::code(R"({})"), (Responses::Code{200, std::nullopt, 120, 1800}));
    // A negative delay is kept as it is, and the two spellings mix freely in one body.
    EXPECT_EQ(Responses::code(R"({"resend_after_seconds":-5,"expiresAfterSeconds":60})"),
              (Responses::Code{200, std::nullopt, -5, 60}));
    expectUndecodable([] { Responses::code(R"({"resendAfterSeconds":"60"})"); }, "text delay");
}

TEST(EmailLoginResponses, LoginAnswersReadEitherSpelling)
{
    EXPECT_EQ(
        Responses::login(R"({"code":200,"app_id":"berthix","account_no":"42","app_account_session":"t"})"),
        (Responses::Login{200, std::nullopt, QStringLiteral("berthix"), QStringLiteral("42"), QStringLiteral("t")}));
    EXPECT_EQ(Responses::login(R"({"code":20110,"message":"Wrong."})"),
              (Responses::Login{20110, QStringLiteral("Wrong."), std::nullopt, QString(), QString()}));
    // The account number must be JSON text; a number is refused rather than converted.
    expectUndecodable([] { Responses::login(R"({"accountNo":42})"); }, "numeric account");
}

TEST(EmailLoginResponses, DeletionAnswersNeedTheirCode)
{
    EXPECT_EQ(Responses::deletion(R"({"code":0})"), (Responses::Deletion{0, std::nullopt}));
    EXPECT_EQ(Responses::deletion(R"({"code":200,"message":"No."})"),
              (Responses::Deletion{200, QStringLiteral("No.")}));
    // Both a missing and a null code fail here, while 0 and 200 both decode.
    for (const char *body : {R"({})", R"({"code":null})"})
        expectUndecodable([body] { Responses::deletion(body); }, body);
}

} // namespace
