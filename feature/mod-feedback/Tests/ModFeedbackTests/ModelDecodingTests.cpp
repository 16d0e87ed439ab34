/*
 * Tests decoding and encoding of the feedback models. A parameterised table turns JSON text into a
 * thread and compares it with a thread of id 7 edited by the row's lambda, or expects a decoding
 * error when the row has none. Further tests check the page decoder, the created-response decoder,
 * the object parser's refusals, round trips through toJson, and the admin-sender and reply rules.
 */
#include <ModFeedback/ModFeedbackJSON.h>
#include <ModFeedback/ModFeedbackModels.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QJsonObject json(const char *text)
{
    // Parses through the library's own parser, so its object check and size limit apply here too.
    // A malformed text throws before any model decoder runs.
    return ModFeedbackJSON::parseObject(QByteArray(text));
}

ModFeedbackDetail threadWithID(std::int64_t id)
{
    ModFeedbackDetail detail;
    detail.id = id;
    return detail;
}

// A row of the detail table. Its name becomes the test's suffix, so it must be unique and consist
// only of letters, digits and underscores.
struct DetailCase
{
    const char *name;
    const char *json;
    std::optional<std::function<void(ModFeedbackDetail &)>> expected; // applied to a thread of id 7; none: fails
};

class DetailDecodingTest : public ::testing::TestWithParam<DetailCase>
{
};

TEST_P(DetailDecodingTest, DecodesOrFails)
{
    const DetailCase &row = GetParam();
    SCOPED_TRACE(row.json);
    // A row without an expectation must throw ModFeedbackDecodingError. Another exception type, or
    // no exception, fails the test.
    if (!row.expected) {
        EXPECT_THROW(ModFeedbackDetail::fromJson(json(row.json)), ModFeedbackDecodingError);
        return;
    }
    // The lambda edits a default thread of id 7, so every field a row leaves alone must decode to
    // its default.
    ModFeedbackDetail expected = threadWithID(7);
    (*row.expected)(expected);
    EXPECT_EQ(ModFeedbackDetail::fromJson(json(row.json)), expected);
}

// Snake case is read first, and a null snake-case value falls back to camel case. A snake-case
// value of the wrong kind fails instead of falling back. Numbers must be integral and fit in 64
// bits, so 7.0 passes while 7.5 and the value one past the largest integer fail. A message may
// lack an id, but a bad message fails its whole thread.
const DetailCase detailCases[] = {
    {"OnlyAnIDTakesEveryDefault", R"({"id": 7})", [](ModFeedbackDetail &) {}},
    {"NullSnakeCaseFallsBackToCamelCase", R"({"id": 7, "app_id": null, "appId": "com.example"})",
     [](ModFeedbackDetail &d) { d.appID = QStringLiteral("com.example"); }},
    {"SnakeCaseWinsOverCamelCase", R"({"id": 7, "app_id": "snake", "appId": "camel"})",
     [](ModFeedbackDetail &d) { d.appID = QStringLiteral("snake"); }},
    {"EveryCamelCaseKey",
     R"({"id": 7, "statusText": "s", "adminReply": "r", "replyTime": "rt", "createTime": "ct", "updateTime": "ut",
         "deviceInfo": "di", "status": 1, "type": 3, "content": "c"})",
     [](ModFeedbackDetail &d) {
         d.statusText = QStringLiteral("s");
         d.adminReply = QStringLiteral("r");
         d.replyTime = QStringLiteral("rt");
         d.createTime = QStringLiteral("ct");
         d.updateTime = QStringLiteral("ut");
         d.deviceInfo = QStringLiteral("di");
         d.status = 1;
         d.type = 3;
         d.content = QStringLiteral("c");
     }},
    {"IntegralDoubleIsAnInteger", R"({"id": 7.0, "status": 2})", [](ModFeedbackDetail &d) { d.status = 2; }},
    {"LargestIntegerIsExact", R"({"id": 7, "type": 9223372036854775807})",
     [](ModFeedbackDetail &d) { d.type = 9223372036854775807LL; }},
    {"MessagesInOrder",
     R"({"id": 7, "messages": [{"id": 1, "sender_type": "USER", "content": "a", "create_time": "t1"},
                               {"senderType": "admin", "content": "b", "createTime": "t2"}]})",
     [](ModFeedbackDetail &d) {
         d.messages = {{1, QStringLiteral("USER"), QStringLiteral("a"), QStringLiteral("t1")},
                       {std::nullopt, QStringLiteral("admin"), QStringLiteral("b"), QStringLiteral("t2")}};
     }},
    {"TextIDFails", R"({"id": "7"})", std::nullopt},
    {"MissingIDFails", R"({"app_id": "x"})", std::nullopt},
    {"NullIDFails", R"({"id": null})", std::nullopt},
    {"FractionalIDFails", R"({"id": 7.5})", std::nullopt},
    {"IDBeyond64BitsFails", R"({"id": 9223372036854775808})", std::nullopt},
    {"TextStatusFails", R"({"id": 7, "status": "1"})", std::nullopt},
    {"WrongKindInSnakeCaseDoesNotFallBack", R"({"id": 7, "app_id": 5, "appId": "x"})", std::nullopt},
    {"ObjectWhereTextIsExpectedFails", R"({"id": 7, "content": {}})", std::nullopt},
    {"MessagesNotAListFails", R"({"id": 7, "messages": {}})", std::nullopt},
    {"MessageWithoutSenderFailsItsThread", R"({"id": 7, "messages": [{"content": "a", "create_time": "t"}]})",
     std::nullopt},
    {"MessageWithTextIDFailsItsThread",
     R"({"id": 7, "messages": [{"id": "1", "sender_type": "USER", "content": "a", "create_time": "t"}]})",
     std::nullopt},
};

// The row names become parameter names, giving tests such as
// Table/DetailDecodingTest.DecodesOrFails/TextIDFails.
INSTANTIATE_TEST_SUITE_P(Table, DetailDecodingTest, ::testing::ValuesIn(detailCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PageDecodingTest, StrictKeysAndFailingElements)
{
    const ModFeedbackPage page =
        ModFeedbackPage::fromJson(json(R"({"total": 1, "items": [{"id": 4}], "page": 0, "count": 20})"));
    // Page fields are, in order: total, items, page and count.
    EXPECT_EQ(page, (ModFeedbackPage{1, {threadWithID(4)}, 0, 20}));

    // All four keys are required and none may be null or of the wrong kind. An element whose id or
    // message fails to decode fails the whole page.
    const char *failing[] = {
        R"({"total": 1, "items": [{"id": 4}], "page": 0})",
        R"({"total": 1, "items": [{"id": 4}], "page": 0, "count": null})",
        R"({"total": 1, "page": 0, "count": 20})",
        R"({"total": "1", "items": [], "page": 0, "count": 20})",
        R"({"total": 1, "items": [{"id": "4"}], "page": 0, "count": 20})",
        R"({"total": 1, "items": [{"id": 4, "messages": [{"content": "x", "create_time": "t"}]}], "page": 0,
            "count": 20})",
    };
    for (const char *text : failing) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ModFeedbackPage::fromJson(json(text)), ModFeedbackDecodingError);
    }
}

TEST(CreatedDecodingTest, BothKeysAreRequired)
{
    EXPECT_EQ(ModFeedbackCreated::fromJson(json(R"({"id": 12, "message": "ok"})")),
              (ModFeedbackCreated{12, QStringLiteral("ok")}));
    // Both id and message are required, and the id must be a number rather than text.
    for (const char *text : {R"({"id": 12})", R"({"message": "ok"})", R"({"id": "12", "message": "ok"})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ModFeedbackCreated::fromJson(json(text)), ModFeedbackDecodingError);
    }
}

TEST(ParseObjectTest, RefusesWhatIsNotAnObjectAndOversizedBodies)
{
    // A top-level array and a truncated object both throw the decoding error rather than yielding
    // an empty object.
    EXPECT_THROW(json("[1]"), ModFeedbackDecodingError);
    EXPECT_THROW(json("{"), ModFeedbackDecodingError);
    // The content alone is maximumBodySize bytes, so the braces and keys around it push the body
    // past the limit.
    QByteArray oversized = "{\"id\": 1, \"content\": \"" + QByteArray(ModFeedbackJSON::maximumBodySize, 'a') + "\"}";
    EXPECT_THROW(ModFeedbackJSON::parseObject(oversized), ModFeedbackDecodingError);
}

TEST(ModelEncodingTest, ThreadsAndPagesRoundTripWithSnakeCaseKeys)
{
    // Every field is filled so the round trip covers each key and a message. The sparse thread
    // below covers the fields left unset.
    ModFeedbackDetail full{9,
                           QStringLiteral("app"),
                           QStringLiteral("question"),
                           1,
                           QStringLiteral("answered"),
                           QStringLiteral("reply"),
                           QStringLiteral("rt"),
                           QStringLiteral("ct"),
                           QStringLiteral("ut"),
                           2,
                           QStringLiteral("device"),
                           {{5, QStringLiteral("ADMIN"), QStringLiteral("hi"), QStringLiteral("t")}}};
    const ModFeedbackDetail sparse = threadWithID(10);
    for (const ModFeedbackDetail &detail : {full, sparse})
        EXPECT_EQ(ModFeedbackDetail::fromJson(detail.toJson()), detail);

    const QJsonObject encoded = full.toJson();
    EXPECT_EQ(encoded.value(QStringLiteral("app_id")).toString(), QStringLiteral("app"));
    EXPECT_EQ(encoded.value(QStringLiteral("admin_reply")).toString(), QStringLiteral("reply"));
    // The sparse thread's unset reply and type are left out of its encoding entirely rather than
    // written as empty values.
    EXPECT_FALSE(sparse.toJson().contains(QStringLiteral("admin_reply")));
    EXPECT_FALSE(sparse.toJson().contains(QStringLiteral("type")));

    const ModFeedbackPage page{2, {full, sparse}, 1, 2};
    // A page round-trips with both a full and a sparse thread among its items.
    EXPECT_EQ(ModFeedbackPage::fromJson(page.toJson()), page);
    const ModFeedbackCreated created{3, QStringLiteral("thanks")};
    EXPECT_EQ(ModFeedbackCreated::fromJson(created.toJson()), created);
}

TEST(ModelBehaviourTest, AdminSendersAndReplyableStatuses)
{
    // Only the word admin, in any letter case, marks an admin sender. Longer words containing it
    // do not.
    for (const char *sender : {"ADMIN", "admin", "Admin"})
        EXPECT_TRUE((ModFeedbackMessage{std::nullopt, QString::fromLatin1(sender), {}, {}}.isAdmin())) << sender;
    for (const char *sender : {"", "USER", "administrator"})
        EXPECT_FALSE((ModFeedbackMessage{std::nullopt, QString::fromLatin1(sender), {}, {}}.isAdmin())) << sender;

    // Every status other than closed allows a reply, including unknown values such as -1 and 3.
    for (const std::int64_t status : {-1, 0, 1, 3}) {
        ModFeedbackDetail detail = threadWithID(1);
        detail.status = status;
        EXPECT_TRUE(detail.canReply()) << status;
    }
    ModFeedbackDetail closed = threadWithID(1);
    closed.status = ModFeedbackDetail::statusClosed;
    EXPECT_FALSE(closed.canReply());
}

} // namespace
