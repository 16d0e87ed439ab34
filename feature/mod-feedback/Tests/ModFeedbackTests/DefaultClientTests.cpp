/*
 * Drives ModFeedbackDefaultClient against a temporary local backend. A fake account supplies the
 * session, a manual clock drives timeouts, and recording sinks catch diagnostics and analytics.
 * The tests check what create, reply, list and detail send and store, and that input and page
 * checks fail before any request. They also check that a refused session is recovered once, that
 * backend faults map to client errors, and that update streams deliver a kept answer before the
 * backend's. Every client a test builds shares the fixture's backend, account, clock and sinks.
 */
#include "FeedbackTestSupport.h"

#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <BaseAnalytics/QZAnalyticsRuntime.h>
#include <BaseAnalytics/QZAnalyticsSink.h>
#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseLogging/QZDiagnosticLogStore.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModFeedback/ModFeedbackClientError.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using FeedbackTesting::FakeAccountClient;
using Kind = ModFeedbackClientError::Kind;

using FeedbackTesting::accountNo;
// The backend's refusal text, which surfaces as requestFailed when a request is refused twice.
const QString refusedMessage = QStringLiteral("The session is not valid.");

// Wraps a fixed session in a coroutine for the diagnostic service's session provider.
QCoro::Task<std::optional<QZBackendSessionSnapshot>> sessionOf(QZBackendSessionSnapshot session)
{
    co_return session;
}

// Runs the task and returns the ModFeedbackClientError it threw, or nullopt if it finished. Any
// other exception passes through.
template<typename T>
std::optional<ModFeedbackClientError> failureOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const ModFeedbackClientError &error) {
        return error;
    }
    return std::nullopt;
}

class DefaultClientTest : public ::testing::Test
{
protected:
    DefaultClientTest()
    {
        // Backend and fake account agree on the token, so requests pass unless a test changes it.
        // Clearing the static response cache keeps one test's kept answers out of the next, which
        // the stream tests rely on.
        FeedbackTesting::addSignedInAccount(backend, accountNo, QStringLiteral("fresh"));
        account->token = QStringLiteral("fresh");
        QZCMSResponseCache::removeAll();
    }

    std::shared_ptr<ModFeedbackClient> client(std::optional<QZAppEnvironment> environment = std::nullopt)
    {
        // No diagnostic service is passed, so a create quotes a failed diagnostics entry.
        return std::make_shared<ModFeedbackDefaultClient>(environment.value_or(backend.environment()), account,
                                                          std::make_shared<QZURLSessionHTTPClient>(clock), nullptr,
                                                          QZDiagnosticRecorder(diagnostics));
    }

    // Stores a thread on the backend directly, bypassing the client, and returns its id.
    std::int64_t storedThread(const QString &content)
    {
        BackendStandIn::BackendFeedbackThread thread;
        thread.accountNo = accountNo;
        thread.content = content;
        return backend.server().feedback().create(thread);
    }

    // Keeps only requests under the feedback path, so request counts ignore other traffic.
    QList<BackendStandIn::SeenRequest> feedbackRequests() const
    {
        QList<BackendStandIn::SeenRequest> seen;
        for (const BackendStandIn::SeenRequest &request : backend.server().seenRequests()) {
            if (request.path.startsWith(QStringLiteral("/v1/feedback")))
                seen.append(request);
        }
        return seen;
    }

    QList<QZDiagnosticEvent> feedbackEvents() const
    {
        QList<QZDiagnosticEvent> events;
        for (const QZDiagnosticEvent &event : diagnostics->events()) {
            if (event.category == QStringLiteral("mod.feedback"))
                events.append(event);
        }
        return events;
    }

    // mutable so the const helpers can reach its server.
    mutable BackendStandIn::TemporaryBackend backend;
    std::shared_ptr<FakeAccountClient> account = std::make_shared<FakeAccountClient>();
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    std::shared_ptr<QZRecordingDiagnosticSink> diagnostics = std::make_shared<QZRecordingDiagnosticSink>();
    std::shared_ptr<QZRecordingAnalyticsSink> analytics = std::make_shared<QZRecordingAnalyticsSink>();
    // Installs the recording sink so the clients' analytics records can be read.
    QZScopedAnalyticsSink analyticsInstalled{analytics};
};

// The device text names the version and build that the application's bundle gives, and 0 for what it names not.
TEST_F(DefaultClientTest, TheDeviceTextNamesTheBundlesVersionAndBuild)
{
    const struct
    {
        const char *name;
        QZBundleVersion version;
        QString prefix;
    } cases[] = {
        {"both", {QStringLiteral("1.4"), QStringLiteral("77")}, QStringLiteral("Berthix 1.4 (77): ")},
        {"no build", {QStringLiteral("1.4"), std::nullopt}, QStringLiteral("Berthix 1.4 (0): ")},
        {"neither", {}, QStringLiteral("Berthix 0 (0): ")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const ModFeedbackCreated created =
            runTask(client(backend.environment().withBundleVersion(row.version))->create(QStringLiteral("Hi"), {}));
        const QString deviceInfo = backend.server().feedback().thread(accountNo, created.id)->deviceInfo;
        EXPECT_TRUE(deviceInfo.startsWith(row.prefix)) << deviceInfo.toStdString();
        // The prefix is always followed by the system's version, so the text never ends at the
        // colon.
        EXPECT_GT(deviceInfo.size(), row.prefix.size()) << "the system's version follows";
    }
}

TEST_F(DefaultClientTest, CreateIsReceivedTrimmedWithTypeZeroAndTheFailedDiagnosticsEntry)
{
    // The leading spaces and the trailing newline must be gone from what the backend stores.
    const ModFeedbackCreated created = runTask(client()->create(QStringLiteral("  The Dock forgets me.\n"), {}));

    const QList<BackendStandIn::BackendFeedbackThread> stored = backend.server().feedback().threads(accountNo);
    ASSERT_EQ(stored.size(), 1);
    const BackendStandIn::BackendFeedbackThread &thread = stored.first();
    EXPECT_EQ(created, (ModFeedbackCreated{thread.id, QStringLiteral("Thank you for your feedback.")}));
    EXPECT_EQ(thread.content, QStringLiteral("The Dock forgets me."));
    EXPECT_EQ(thread.type, 0);
    EXPECT_EQ(thread.qua, QStringLiteral("berthix.linux"));
    EXPECT_EQ(thread.refer, QStringLiteral("corvane.feedback.create"));
    EXPECT_TRUE(thread.deviceInfo.startsWith(QStringLiteral("Berthix "))) << thread.deviceInfo.toStdString();
    // Without a service, the single entry is a zip marked failed with diagnostics_unavailable, and
    // the token appears nowhere in it.
    const QJsonArray logs = QJsonDocument::fromJson(thread.diagnosticLogs.toUtf8()).array();
    ASSERT_EQ(logs.size(), 1) << thread.diagnosticLogs.toStdString();
    const QJsonObject upload = logs.first().toObject();
    EXPECT_EQ(upload.value(QStringLiteral("content_type")), QStringLiteral("application/zip"));
    EXPECT_EQ(upload.value(QStringLiteral("status")), QStringLiteral("failed"));
    EXPECT_EQ(upload.value(QStringLiteral("error")), QStringLiteral("diagnostics_unavailable"));
    EXPECT_FALSE(thread.diagnosticLogs.contains(QStringLiteral("fresh")));

    const QList<QZDiagnosticEvent> events = feedbackEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].name, QStringLiteral("create.started"));
    // content_length is that of the trimmed text: 20, not the 23 characters typed.
    EXPECT_EQ(events[0].fields.value(QStringLiteral("content_length")), QZDiagnosticFieldValue::integer(20));
    EXPECT_EQ(events[1].name, QStringLiteral("create.completed"));
    EXPECT_EQ(events[1].fields.value(QStringLiteral("diagnostic_status")),
              QZDiagnosticFieldValue::text(QStringLiteral("failed")));
    // Start and end share one operation id, so a reader can pair them.
    EXPECT_EQ(events[0].operationID, events[1].operationID);
    // No field of any recorded event, in any category, carries the token.
    for (const QZDiagnosticEvent &event : diagnostics->events()) {
        for (const QZDiagnosticFieldValue &value : event.fields)
            EXPECT_FALSE(value.toText().contains(QStringLiteral("fresh"))) << event.name.toStdString();
    }

    ASSERT_EQ(analytics->records().size(), 1);
    const QZAnalyticsRecord record = analytics->records().first();
    EXPECT_EQ(record.name, QStringLiteral("feedback_submit_result"));
    EXPECT_EQ(record.attributes.value(QStringLiteral("submission_type")), QStringLiteral("create"));
    EXPECT_EQ(record.outcome, (QZAnalyticsOperationOutcome{true, QStringLiteral("completed"), {}, true, {}}));
}

TEST_F(DefaultClientTest, CreateQuotesThePackageTheDiagnosticServiceUploaded)
{
    QTemporaryDir logFolder;
    auto logs = std::make_shared<QZDiagnosticLogStore>(QZDiagnosticLogConfiguration{logFolder.path()});
    logs->receive({QZDiagnosticLevel::failure,
                   QStringLiteral("berthix.dock"),
                   QStringLiteral("restart.failed"),
                   std::nullopt,
                   {}});
    // A working diagnostic service with one failure in its log store, and a session for the same
    // account and token. Its package upload succeeds, so the create can quote it.
    auto service = std::make_shared<QZDiagnosticService>(
        logs, backend.environment(), std::make_shared<QZURLSessionHTTPClient>(clock),
        [] {
            return sessionOf(QZBackendSessionSnapshot{accountNo, QStringLiteral("fresh")});
        },
        QZDiagnosticPackageBuilder(5 * 1024 * 1024), QZDiagnosticRecorder(diagnostics));
    auto feedbackClient = std::make_shared<ModFeedbackDefaultClient>(backend.environment(), account,
                                                                     std::make_shared<QZURLSessionHTTPClient>(clock),
                                                                     service, QZDiagnosticRecorder(diagnostics));

    runTask(feedbackClient->create(QStringLiteral("The Dock forgets me."), {}));

    const BackendStandIn::BackendFeedbackThread thread = backend.server().feedback().threads(accountNo).first();
    const QJsonArray quoted = QJsonDocument::fromJson(thread.diagnosticLogs.toUtf8()).array();
    ASSERT_EQ(quoted.size(), 1) << thread.diagnosticLogs.toStdString();
    const QJsonObject upload = quoted.first().toObject();
    EXPECT_EQ(upload.value(QStringLiteral("status")), QStringLiteral("uploaded"));
    const std::optional<BackendStandIn::BackendDiagnosticPackage> package =
        backend.server().feedback().package(upload.value(QStringLiteral("upload_id")).toString());
    ASSERT_TRUE(package);
    EXPECT_EQ(upload.value(QStringLiteral("file_name")), package->fileName);
    // The quoted name and size match the package the backend received.
    EXPECT_EQ(upload.value(QStringLiteral("byte_count")).toInteger(), package->data.size());
    EXPECT_EQ(feedbackEvents().last().fields.value(QStringLiteral("diagnostic_status")),
              QZDiagnosticFieldValue::text(QStringLiteral("uploaded")));
}

TEST_F(DefaultClientTest, RefusedTextsSendNothingAndAreReportedWithTheirCode)
{
    struct Row
    {
        const char *name;
        std::function<QCoro::Task<void>(std::shared_ptr<ModFeedbackClient>)> submit;
        ModFeedbackClientError error;
        const char *kind;
        const char *code;
    };
    // Each helper wraps one text in a coroutine, so a row can hold either a create or a reply.
    const auto create = [](QString text) {
        return [text](std::shared_ptr<ModFeedbackClient> client) -> QCoro::Task<void> {
            co_await client->create(text, 3);
        };
    };
    const auto reply = [](QString text) {
        return
            [text](std::shared_ptr<ModFeedbackClient> client) -> QCoro::Task<void> { co_await client->reply(1, text); };
    };
    // 1001 flags count as 1001 characters, one over the reply limit, although their UTF-16 length
    // is far greater.
    const Row rows[] = {
        {"blank create", create(QStringLiteral(" \t\r\n ")), Kind::emptyContent, "create", "empty_content"},
        {"2001 characters", create(QString(2001, QLatin1Char('x'))), ModFeedbackClientError::contentTooLong(2000),
         "create", "content_too_long"},
        {"1001 flags", reply(QString::fromUtf8("\U0001F1EF\U0001F1F5").repeated(1001)),
         ModFeedbackClientError::contentTooLong(1000), "reply", "content_too_long"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<QZAnalyticsRecord> before = analytics->records();
        EXPECT_EQ(failureOf(row.submit(client())), row.error);
        ASSERT_EQ(analytics->records().size(), before.size() + 1);
        const QZAnalyticsRecord record = analytics->records().last();
        EXPECT_EQ(record.attributes.value(QStringLiteral("submission_type")), QString::fromLatin1(row.kind));
        EXPECT_EQ(record.outcome, (QZAnalyticsOperationOutcome{
                                      false, QStringLiteral("failed"), QString::fromLatin1(row.code), true, {}}));
    }
    // A refused text sends no request, records no diagnostic event and never looks up the account
    // state. Only the analytics record is written, with the error's code.
    EXPECT_TRUE(feedbackRequests().isEmpty());
    EXPECT_TRUE(feedbackEvents().isEmpty());
    EXPECT_EQ(account->stateLookups, 0);
}

TEST_F(DefaultClientTest, LimitsAreCountedInCharactersAndTheTextAtTheLimitIsSent)
{
    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5");
    // 2000 flags are exactly at the create limit and are stored unchanged; 1000 letters are
    // exactly at the reply limit.
    runTask(client()->create(flag.repeated(2000), {}));
    const std::int64_t id = storedThread(QStringLiteral("question"));
    const ModFeedbackDetail replied = runTask(client()->reply(id, QString(1000, QLatin1Char('r'))));

    EXPECT_EQ(backend.server().feedback().threads(accountNo).last().content, flag.repeated(2000));
    EXPECT_EQ(replied.id, id);
    // The reply returns the thread's updated detail, now holding the question and the reply.
    ASSERT_EQ(replied.messages.size(), 2);
    EXPECT_EQ(replied.messages[1].content, QString(1000, QLatin1Char('r')));
    EXPECT_EQ(feedbackRequests().last().path, QStringLiteral("/v1/feedback/%1/replies").arg(id));
}

TEST_F(DefaultClientTest, ListAsksForThePageAndRefusesPagesOutOfRangeWithoutAsking)
{
    storedThread(QStringLiteral("first"));
    storedThread(QStringLiteral("second"));
    const ModFeedbackPage page = runTask(client()->list(0, 100, {}));
    EXPECT_EQ(page.total, 2);
    ASSERT_EQ(page.items.size(), 2);
    // The newest thread comes first.
    EXPECT_EQ(page.items[0].content, QStringLiteral("second"));
    const QList<BackendStandIn::SeenRequest> seen = feedbackRequests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].query, (QMap<QString, QString>{{QStringLiteral("page"), QStringLiteral("0")},
                                                     {QStringLiteral("count"), QStringLiteral("100")}}));

    const int lookups = account->stateLookups;
    // A negative page, a count of 0 or a count of 101 fails with invalidPage before any account
    // lookup or request; a count of 100 passed above.
    for (const auto &[pageNumber, count] : {std::pair{-1, 20}, std::pair{0, 0}, std::pair{0, 101}}) {
        SCOPED_TRACE(testing::Message() << pageNumber << ' ' << count);
        EXPECT_EQ(failureOf(client()->list(pageNumber, count, {})), ModFeedbackClientError(Kind::invalidPage));
    }
    EXPECT_EQ(account->stateLookups, lookups);
    EXPECT_EQ(feedbackRequests().size(), 1);
}

TEST_F(DefaultClientTest, SignedOutFailsBeforeAnyRequest)
{
    account->token.reset();
    for (const bool available : {true, false}) {
        account->loginAvailable = available;
        // With no token, the error depends only on whether sign-in is possible, for each kind of
        // call.
        const ModFeedbackClientError expected(available ? Kind::authenticationRequired : Kind::loginUnavailable);
        EXPECT_EQ(failureOf(client()->list(0, 20, {})), expected);
        EXPECT_EQ(failureOf(client()->detail(4)), expected);
        EXPECT_EQ(failureOf(client()->create(QStringLiteral("hello"), {})), expected);
    }
    EXPECT_TRUE(feedbackRequests().isEmpty());
    // A create records its start before the session check and no end after it.
    const QList<QZDiagnosticEvent> events = feedbackEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].name, QStringLiteral("create.started"));
    EXPECT_EQ(events[1].name, QStringLiteral("create.started"));
}

// One row of the recovery table: the token the account starts with, what recovery yields, the
// expected error (if any), and the feedback requests and invalidations expected.
struct UnauthorizedCase
{
    const char *name;
    QString initialToken;
    std::variant<QString, ModAccountClientError> recovery;
    std::optional<ModFeedbackClientError> error; // none: the thread is answered
    int requests;
    int invalidations;
};

class UnauthorizedTest
    : public DefaultClientTest
    , public ::testing::WithParamInterface<UnauthorizedCase>
{
};

TEST_P(UnauthorizedTest, RecoversOnceAndRepeatsTheIdenticalRequestOnce)
{
    const UnauthorizedCase &row = GetParam();
    const std::int64_t id = storedThread(QStringLiteral("question"));
    // A stale token makes the backend refuse the first request, which starts recovery.
    account->token = row.initialToken;
    account->recovery = row.recovery;

    std::optional<ModFeedbackClientError> error;
    try {
        const ModFeedbackDetail detail = runTask(client()->detail(id));
        EXPECT_EQ(detail.id, id);
        EXPECT_EQ(detail.content, QStringLiteral("question"));
    } catch (const ModFeedbackClientError &failure) {
        error = failure;
    }
    EXPECT_EQ(error, row.error);
    const QList<BackendStandIn::SeenRequest> seen = feedbackRequests();
    ASSERT_EQ(seen.size(), row.requests);
    for (const BackendStandIn::SeenRequest &request : seen)
        EXPECT_EQ(request.path, QStringLiteral("/v1/feedback/%1").arg(id));
    // Every row recovers exactly once, and session.recovering is the only event.
    EXPECT_EQ(account->recoveries, 1);
    EXPECT_EQ(account->invalidations, row.invalidations);
    const QList<QZDiagnosticEvent> events = feedbackEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, QStringLiteral("session.recovering"));
}

// A fresh token answers on the second request. A second stale token is refused again, gives
// requestFailed with the backend's text, and invalidates the session once. A failed recovery is
// not retried and maps to an account error.
const UnauthorizedCase unauthorizedCases[] = {
    {"RefusedThenAnswered", QStringLiteral("stale"), QStringLiteral("fresh"), std::nullopt, 2, 0},
    {"RefusedTwiceGivesTheSessionUp", QStringLiteral("stale"), QStringLiteral("stale-too"),
     ModFeedbackClientError::requestFailed(refusedMessage), 2, 1},
    {"FailedRecoveryIsNotRetried", QStringLiteral("stale"),
     ModAccountClientError(ModAccountClientError::Kind::authenticationRequired),
     ModFeedbackClientError::account(ModAccountClientError::Kind::authenticationRequired), 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, UnauthorizedTest, ::testing::ValuesIn(unauthorizedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DefaultClientTest, TimeOutIsNeverRetried)
{
    // The backend holds the listing, so only the client's timeout can end it.
    backend.injectFault(QStringLiteral("feedback"), QStringLiteral("hold"), "30");
    std::shared_ptr<ModFeedbackClient> feedback = client();
    // The listing's failure is the test's to read, not a failure of the task that runs it.
    std::optional<ModFeedbackClientError> listingFailure;
    // Spawned rather than run, so the test can advance the clock while the listing waits.
    const PlatformAsync::TaskHandle<void> listing =
        PlatformAsync::spawn([feedback, &listingFailure](std::stop_token) -> QCoro::Task<void> {
            try {
                QCoro::Task<ModFeedbackPage> listed = feedback->list(0, 20, {});
                co_await std::move(listed);
            } catch (const ModFeedbackClientError &error) {
                listingFailure = error;
            }
        });
    // Waits until one timer sleeps and the request has reached the backend, so the clock never
    // moves too early.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return clock->sleeperCount() == 1 && !feedbackRequests().isEmpty(); }));
    // Advancing 30 seconds fires the pending timer and ends the listing with requestTimedOut.
    clock->advance(std::chrono::seconds(30));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return listing.isFinished(); }));

    EXPECT_EQ(listingFailure, ModFeedbackClientError(Kind::requestTimedOut));
    EXPECT_EQ(feedbackRequests().size(), 1);
    // A timeout makes no second request and no session recovery.
    EXPECT_EQ(account->recoveries, 0);
}

TEST_F(DefaultClientTest, BackendFailuresMapToTheirErrors)
{
    const std::int64_t id = storedThread(QStringLiteral("question"));
    struct Row
    {
        const char *aspect;
        QByteArray content;
        ModFeedbackClientError error;
    };
    // A 503 gives requestFailed with the backend's message, a closed connection gives
    // networkUnavailable, and a body with a string id or an array gives invalidResponse.
    const Row rows[] = {
        {"status", "503", ModFeedbackClientError::requestFailed(QStringLiteral("Injected failure."))},
        {"close", "", Kind::networkUnavailable},
        {"body", R"({"id": "7"})", Kind::invalidResponse},
        {"body", "[]", Kind::invalidResponse},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.content.toStdString());
        // Each row sees only its own fault.
        backend.clearFaults();
        backend.injectFault(QStringLiteral("feedback_thread"), QString::fromLatin1(row.aspect), row.content);
        EXPECT_EQ(failureOf(client()->detail(id)), row.error);
    }
    EXPECT_EQ(account->recoveries, 0);

    // A disabled backend configuration fails with backendDisabled.
    const QZAppEnvironment disabled(backend.environment().stateDirectory(), QZAppIdentity::product(),
                                    QZBackendConfiguration::disabled());
    EXPECT_EQ(failureOf(client(disabled)->detail(id)), ModFeedbackClientError(Kind::backendDisabled));
}

// Every update of a stream until its end, and the error it ended with.
template<typename Update>
std::pair<QList<Update>, std::optional<ModFeedbackClientError>> drain(const ModFeedbackUpdateStream<Update> &stream)
{
    QList<Update> updates;
    try {
        // next yields nullopt at the stream's end and throws the error it ended with.
        while (std::optional<Update> update = runTask(stream.next()))
            updates.append(*std::move(update));
    } catch (const ModFeedbackClientError &error) {
        return {updates, error};
    }
    return {updates, std::nullopt};
}

// The authoritative flag of each update, in delivery order.
QList<bool> authority(const QList<ModFeedbackPageUpdate> &updates)
{
    QList<bool> flags;
    for (const ModFeedbackPageUpdate &update : updates)
        flags.append(update.isAuthoritative);
    return flags;
}

TEST_F(DefaultClientTest, StreamsDeliverTheKeptAnswerBeforeTheBackendsUntilASubmitDropsIt)
{
    storedThread(QStringLiteral("first"));
    // With nothing cached, the stream delivers only the backend's answer.
    const auto [fresh, freshError] = drain(runTask(client()->listUpdates(0, 20, {})));
    EXPECT_EQ(authority(fresh), (QList<bool>{true}));
    EXPECT_EQ(freshError, std::nullopt);

    storedThread(QStringLiteral("second"));
    const auto [kept, keptError] = drain(runTask(client()->listUpdates(0, 20, {})));
    // The kept answer, with 1 thread, comes first; the backend's answer, with 2 threads, follows.
    ASSERT_EQ(authority(kept), (QList<bool>{false, true}));
    EXPECT_EQ(kept[0].page.total, 1);
    EXPECT_EQ(kept[1].page.total, 2);

    // A create drops the kept list, so the next stream again delivers only the backend's answer.
    runTask(client()->create(QStringLiteral("third"), {}));
    EXPECT_EQ(authority(drain(runTask(client()->listUpdates(0, 20, {}))).first), (QList<bool>{true}));

    const std::int64_t id = storedThread(QStringLiteral("thread"));
    // This detail call fills the cache that the stream below delivers first.
    runTask(client()->detail(id));
    const auto [details, detailError] = drain(runTask(client()->detailUpdates(id)));
    ASSERT_EQ(details.size(), 2);
    EXPECT_FALSE(details[0].isAuthoritative);
    EXPECT_TRUE(details[1].isAuthoritative);
    EXPECT_EQ(details[1].detail.content, QStringLiteral("thread"));
}

TEST_F(DefaultClientTest, StreamRecoversARefusedSessionWithoutTheCacheAndRecordsNothing)
{
    runTask(client()->list(0, 20, {}));
    account->token = QStringLiteral("stale");
    const auto [updates, error] = drain(runTask(client()->listUpdates(0, 20, {})));
    // A stream recovers the session and still delivers the kept answer first, but records no
    // feedback event, unlike a plain request.
    EXPECT_EQ(authority(updates), (QList<bool>{false, true}));
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(account->recoveries, 1);
    EXPECT_TRUE(feedbackEvents().isEmpty());

    account->token = QStringLiteral("stale");
    account->recovery = QStringLiteral("stale-too");
    const auto [refused, refusal] = drain(runTask(client()->listUpdates(0, 20, {})));
    // Refused twice, the stream keeps the kept answer it delivered, ends with requestFailed and
    // invalidates the session.
    EXPECT_EQ(authority(refused), (QList<bool>{false}));
    EXPECT_EQ(refusal, ModFeedbackClientError::requestFailed(refusedMessage));
    EXPECT_EQ(account->invalidations, 1);
}

TEST_F(DefaultClientTest, StreamsEndWithTheirErrorAndKeepWhatWasDelivered)
{
    // Invalid pages end the stream with invalidPage before anything is delivered or any account
    // lookup is made.
    for (const auto &[pageNumber, count] : {std::pair{-1, 20}, std::pair{0, 0}, std::pair{0, 101}}) {
        const auto [updates, error] = drain(runTask(client()->listUpdates(pageNumber, count, {})));
        EXPECT_TRUE(updates.isEmpty());
        EXPECT_EQ(error, ModFeedbackClientError(Kind::invalidPage));
    }
    EXPECT_EQ(account->stateLookups, 0);

    runTask(client()->list(0, 20, {}));
    // The kept answer is delivered, then the failed request ends the stream with
    // networkUnavailable.
    backend.injectFault(QStringLiteral("feedback"), QStringLiteral("close"));
    const auto [kept, failure] = drain(runTask(client()->listUpdates(0, 20, {})));
    EXPECT_EQ(authority(kept), (QList<bool>{false}));
    EXPECT_EQ(failure, ModFeedbackClientError(Kind::networkUnavailable));

    account->token.reset();
    // Signed out, and with nothing cached for thread 1, the stream delivers nothing and ends with
    // authenticationRequired.
    const auto [none, signedOut] = drain(runTask(client()->detailUpdates(1)));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(signedOut, ModFeedbackClientError(Kind::authenticationRequired));
}

TEST_F(DefaultClientTest, AStreamNobodyReadsStillRunsItsRequest)
{
    {
        // The stream is destroyed at the end of this scope without being read.
        const ModFeedbackPageUpdates ignored = runTask(client()->listUpdates(0, 20, {}));
    }
    // The answer arrives and is recorded although the stream is gone.
    ASSERT_TRUE(BerthixTesting::runUntil([&] {
        return !diagnostics->events(QStringLiteral("base.network"), QStringLiteral("request.completed")).isEmpty();
    }));
}

} // namespace
