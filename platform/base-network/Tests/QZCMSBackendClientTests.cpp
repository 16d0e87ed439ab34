/*
 * Runs QZCMSBackendClient end to end against a temporary backend, over the libcurl client with a
 * manual clock. The tests check the headers that carry credentials and language, how statuses and
 * broken answers map to QZCMSBackendError kinds, the request's own timeout, cancellation, the
 * refusal of disabled or non-loopback plain-HTTP configurations, and the fields logged. The
 * fixture registers account 1001 with one session token. client() builds a client whose session
 * provider always yields the given snapshot, and start() runs a send as a separate task so that
 * the test can move the clock or stop the token while the send waits.
 */
#include <BaseNetwork/QZCMSBackendClient.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>

#include <BackendStandIn/TemporaryBackend.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using Kind = QZCMSBackendError::Kind;

const QString accountNo = QStringLiteral("1001");
const QString token = QStringLiteral("token-1001");

class QZCMSBackendClientTest : public ::testing::Test
{
protected:
    QZCMSBackendClientTest()
    {
        // The account exists only with this password, and addSession registers the one bearer
        // token that the backend accepts for it.
        backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                                   QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                                  QStringLiteral("secret"));
        backend.accounts().addSession(accountNo, token);
    }

    // The session is captured by value, and a nullopt session is handed to the client unchanged.
    // The fixture's manual clock goes to the HTTP client, so timeouts only pass when a test
    // advances it.
    QZCMSBackendClient client(std::optional<QZBackendSessionSnapshot> session,
                              std::optional<QZAppEnvironment> environment = std::nullopt)
    {
        auto provider = [session]() -> QCoro::Task<std::optional<QZBackendSessionSnapshot>> { co_return session; };
        return QZCMSBackendClient(
            environment.value_or(backend.environment()), std::make_shared<QZURLSessionHTTPClient>(clock),
            QZDiagnosticRecorder(sink), [] { return QStringLiteral("zh-Hans"); }, provider);
    }

    static QZCMSRequest userOrder()
    {
        QZCMSRequest request;
        request.method = QZHTTPMethod::post;
        request.path = QStringLiteral("/v1/app-login/user_order");
        request.body = QZCMSRequest::FieldBody{{QStringLiteral("userId"), accountNo}};
        request.label = QStringLiteral("test.user_order");
        return request;
    }

    // Runs the send as a task of its own, so that the test can move the clock or stop it while it waits.
    PlatformAsync::TaskHandle<QZHTTPResponse> start(QZCMSBackendClient sender, std::stop_token token = {})
    {
        // The spawned task's own stop token is ignored; only the token given to start reaches
        // send. The default {} token can never be stopped.
        return PlatformAsync::spawn([sender, token](std::stop_token) { return sender.send(userOrder(), token); });
    }

    // Returns nullopt both when the task succeeded and when it failed with some other exception,
    // so the EXPECT_EQ checks below fail unless the exact backend error came back.
    static std::optional<QZCMSBackendError> errorOf(const PlatformAsync::TaskHandle<QZHTTPResponse> &task)
    {
        if (!task.error())
            return std::nullopt;
        try {
            std::rethrow_exception(task.error());
        } catch (const QZCMSBackendError &error) {
            return error;
        } catch (...) {
            return std::nullopt;
        }
    }

    BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    std::shared_ptr<QZRecordingDiagnosticSink> sink = std::make_shared<QZRecordingDiagnosticSink>();
};

TEST_F(QZCMSBackendClientTest, CredentialsAndLanguageTravelInHeadersAndTheAnswerComesBackRaw)
{
    // runTask drives the send to completion on the test thread and yields the raw response.
    const QZHTTPResponse response = runTask(client(QZBackendSessionSnapshot{accountNo, token}).send(userOrder()));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(response.body).object().value(QStringLiteral("accountNo")).toString(), accountNo);
    const auto seen = backend.server().seenRequests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().accountNo, accountNo);
    // The backend records only a hash of the bearer token it received, so the test compares
    // hashes.
    EXPECT_EQ(seen.first().bearerTokenHash, BackendStandIn::BackendServer::tokenHash(token));
    EXPECT_EQ(seen.first().acceptLanguage, QStringLiteral("zh-Hans"));
}

// The answer's JSON as gzip would send it, but ending half-way through its compressed stream.
QByteArray gzipCutShort()
{
    QByteArray json = R"({"code":200,"accountNo":"1001","padding":")";
    // Appends 2000 numbers to the padding string, so the JSON and its compressed form are long.
    for (int line = 0; line < 2000; ++line)
        json += QByteArray::number(line * 7919);
    json += R"("})";
    // qCompress gives a four-byte length and a zlib stream: its deflate data lies between a two-byte header and a
    // four-byte checksum.
    const QByteArray zlib = qCompress(json, 9);
    // Offset 6 skips the four-byte length and the two-byte header; dropping size - 10 bytes leaves
    // out those 6 and the four-byte checksum at the end.
    const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
    // The fixed ten bytes go in front and only the first half of the deflate data follows, so the
    // compressed stream stops before its end.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate.first(deflate.size() / 2);
}

struct StatusCase
{
    const char *name;
    std::optional<QZBackendSessionSnapshot> session;
    // Each pair becomes one injectFault call on the user_order endpoint.
    QList<std::pair<QString, QByteArray>> faults; // aspect, content
    QZCMSBackendError expected;
};

TEST_F(QZCMSBackendClientTest, StatusesAndBrokenAnswersMapToTheirErrors)
{
    // The stale token is unknown to the backend, so the client must map its answer to unauthorized
    // with the body's message. A closed connection and the cut or undecodable compressed bodies
    // give transport or invalidResponse. A body one byte past maximumAnswerBytes is refused
    // whatever its status.
    const QList<StatusCase> cases = {
        {"a session the backend does not know is refused with the body's message",
         QZBackendSessionSnapshot{accountNo, QStringLiteral("stale")},
         {},
         QZCMSBackendError::unauthorized(QStringLiteral("The session is not valid."))},
        {"a failure status carries the body's code and message",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("status"), "503"}, {QStringLiteral("body"), R"({"code":7,"message":"down"})"}},
         QZCMSBackendError::http(503, 7, QStringLiteral("Service Unavailable"), QStringLiteral("down"))},
        {"a failure body that is not JSON leaves code and message out",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("status"), "500"}, {QStringLiteral("body"), "oops"}},
         QZCMSBackendError::http(500, std::nullopt, QStringLiteral("Internal Server Error"), QString())},
        {"a connection closed mid-answer is a transport failure",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("close"), {}}},
         QZCMSBackendError::transport()},
        {"an answer past the size cap is refused",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("body"), QByteArray(QZCMSBackendClient::maximumAnswerBytes + 1, ' ')}},
         QZCMSBackendError::invalidResponse()},
        {"a failure answer past the size cap is refused too",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("status"), "500"},
          {QStringLiteral("body"), QByteArray(QZCMSBackendClient::maximumAnswerBytes + 1, ' ')}},
         QZCMSBackendError::invalidResponse()},
        {"a compressed answer cut short is no answer",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("encoding"), "gzip"}, {QStringLiteral("body"), gzipCutShort()}},
         QZCMSBackendError::invalidResponse()},
        {"a compressed answer that does not decode is no answer",
         QZBackendSessionSnapshot{accountNo, token},
         {{QStringLiteral("encoding"), "gzip"}, {QStringLiteral("body"), "plain text, not gzip"}},
         QZCMSBackendError::invalidResponse()},
    };
    for (const StatusCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Faults are cleared before each row, so a row's status or body never leaks into the next
        // row.
        backend.clearFaults();
        for (const auto &[aspect, content] : row.faults)
            backend.injectFault(QStringLiteral("user_order"), aspect, content);
        const auto task = start(client(row.session));
        // ASSERT stops the test if the task never finishes, instead of reading the outcome of a
        // task that is still running.
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
        EXPECT_EQ(errorOf(task), row.expected);
    }
}

TEST_F(QZCMSBackendClientTest, TheRequestsOwnTimerEndsAHeldAnswer)
{
    // The backend is told to hold the answer, so the request stays in flight until the clock
    // moves.
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("hold"), "30");
    const auto task = start(client(QZBackendSessionSnapshot{accountNo, token}));
    // The request's timer is sleeping on the manual clock once sleeperCount reaches one, and
    // advancing the clock any earlier would pass unseen.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return clock->sleeperCount() == 1; }));
    // 29999 ms leaves the clock one millisecond short of the 30000 ms at which the test expects
    // the timeout, so the task must still be open. The next millisecond reaches it and ends the
    // task as timedOut.
    clock->advance(std::chrono::milliseconds(29999));
    EXPECT_FALSE(task.isFinished());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
    EXPECT_EQ(errorOf(task), QZCMSBackendError::timedOut());
}

TEST_F(QZCMSBackendClientTest, AStoppedTokenCancelsTheRequestInFlight)
{
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("hold"), "30");
    std::stop_source stop;
    const auto task = start(client(QZBackendSessionSnapshot{accountNo, token}), stop.get_token());
    // Waiting for the timer's sleep shows the transfer has started, so the stop below lands
    // mid-flight and not before the send.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return clock->sleeperCount() == 1; }));
    // The stop reaches the HTTP client's stop_callback, which stops the transfer as cancelled.
    stop.request_stop();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
    EXPECT_EQ(errorOf(task), QZCMSBackendError::cancelled());
}

TEST_F(QZCMSBackendClientTest, NothingIsSentToADisabledBackendOrOverPlainHTTPBeyondLoopback)
{
    // A disabled configuration is refused as backendDisabled. Plain http to a host beyond loopback
    // is refused as invalidURL, and so is a non-HTTP scheme even on loopback.
    const QList<std::pair<QZBackendConfiguration, QZCMSBackendError>> cases = {
        {QZBackendConfiguration::disabled(), QZCMSBackendError::backendDisabled()},
        {QZBackendConfiguration::enabledAt(QUrl(QStringLiteral("http://example.com"))),
         QZCMSBackendError::invalidURL()},
        {QZBackendConfiguration::enabledAt(QUrl(QStringLiteral("ftp://127.0.0.1"))), QZCMSBackendError::invalidURL()},
    };
    for (const auto &[configuration, expected] : cases) {
        SCOPED_TRACE(configuration.baseURL.toString().toStdString());
        const QZAppEnvironment environment(backend.paths().stateDirectory(), QZAppIdentity::product(), configuration);
        const auto task = start(client(QZBackendSessionSnapshot{accountNo, token}, environment));
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
        EXPECT_EQ(errorOf(task), expected);
    }
    // None of the three configurations may reach the backend at all.
    EXPECT_TRUE(backend.server().seenRequests().isEmpty());
}

TEST_F(QZCMSBackendClientTest, TheLogNamesLabelStatusAndDurationOnly)
{
    runTask(client(QZBackendSessionSnapshot{accountNo, token}).send(userOrder()));
    const QList<QZDiagnosticEvent> events =
        sink->events(QStringLiteral("base.network"), QStringLiteral("request.completed"));
    ASSERT_EQ(events.size(), 1);
    // The keys must be exactly these three, so no other field, such as an account or token,
    // appears in the event.
    EXPECT_EQ(events.first().fields.keys(),
              (QStringList{QStringLiteral("duration_ms"), QStringLiteral("label"), QStringLiteral("status")}));
    EXPECT_EQ(events.first().fields.value(QStringLiteral("label")),
              QZDiagnosticFieldValue::text(QStringLiteral("test.user_order")));
}

} // namespace
