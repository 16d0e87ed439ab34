/*
 * Checks when a refresh coordinator lets an account refresh reach its client, using a fake client
 * that records each request's presentation, can hold requests open behind a shared gate and can
 * throw a chosen failure. The fixture builds coordinators with validities of 900 and 30 seconds
 * and a clock that reads the fixture's `now`, which stays at `start`. The cases cover freshness by
 * reason, NaN or negative validities, concurrent manual refreshes sharing one request, a single
 * queued follow-up after mutations, cancellation and its error types, a disabled backend, and a
 * launch refresh cancelled in the same event-loop turn.
 */
#include <ModAccount/ModAccountRefreshCoordinator.h>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/SharedResult.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using BerthixTesting::runTask;
using namespace std::chrono_literals;

// `now` starts here, and the fake stamps every successful refresh's `lastRefreshedAt` with this
// same instant, so refreshed states count as exactly zero seconds old.
const QZDate start = BaseTime::fromSecondsSince1970(1'800'000'000);

// An account client whose refreshes the test counts and can hold open.
class FakeAccountClient final : public ModAccountClient
{
public:
    QCoro::Task<ModAccountState> currentState() override { co_return ModAccountState(state); }
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override
    {
        co_return ModAccountLoginProviderAvailability::unavailable();
    }
    QCoro::Task<ModAccountState> login() override { co_return ModAccountState(state); }
    QCoro::Task<ModAccountState> refreshEntitlement() override
    {
        // Without arguments this counts as a visible request with a default stop token, which
        // never stops.
        return refreshEntitlement(ModAccountRefreshPresentation::visible, {});
    }
    // The presentation is recorded before any waiting, so `presentations.size()` counts each
    // request that reached the client, including one still held at the gate.
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation presentation,
                                                    std::stop_token token) override
    {
        presentations.append(presentation);
        if (gate) {
            // The wait uses its own handle on the shared result, so a test may reset `gate` and
            // resolve that handle while this request still waits, and later requests then pass
            // straight through.
            const PlatformAsync::SharedResult<void> opened = *gate;
            try {
                co_await opened.wait(token);
            } catch (const PlatformAsync::CancellationError &) {
                // As the real client does: a request its token stopped fails with the client's own cancellation.
            }
        }
        // A set `failure` is thrown even when the token was not stopped; otherwise a stopped token
        // becomes the client's `cancelled` error, and only an unstopped, failure-free request
        // returns the state.
        if (failure || token.stop_requested())
            throw failure.value_or(ModAccountClientError(ModAccountClientError::Kind::cancelled));
        ModAccountState refreshed = state;
        refreshed.lastRefreshedAt = start;
        co_return refreshed;
    }
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override { co_return ModAccountState(state); }
    QCoro::Task<void> invalidateUnauthorizedSession() override { co_return; }
    QCoro::Task<void> logout() override { co_return; }
    QCoro::Task<void> deleteAccount() override { co_return; }

    // Returned by every call; refreshes return a copy stamped with `start`.
    ModAccountState state;
    // One entry per call of the two-argument refresh, in call order.
    QList<ModAccountRefreshPresentation> presentations;
    // When set, each refresh waits until it is resolved or the request's token stops.
    std::optional<PlatformAsync::SharedResult<void>> gate;
    // When set, each refresh throws it after the gate.
    std::optional<ModAccountClientError> failure;
};

class RefreshCoordinatorTest : public ::testing::Test
{
protected:
    std::shared_ptr<ModAccountRefreshCoordinator> coordinator(bool backendEnabled = true)
    {
        // The 900 applies to app activation and the 30 to account-surface entry, as the freshness
        // cases below show.
        return ModAccountRefreshCoordinator::create(client, backendEnabled, 900, 30, [this] { return now; });
    }

    PlatformAsync::TaskHandle<ModAccountState> refresh(const std::shared_ptr<ModAccountRefreshCoordinator> &target,
                                                       ModAccountRefreshReason reason)
    {
        // Spawning lets several refreshes run at once. Capturing `target` by value keeps the
        // coordinator alive until the task ends.
        return PlatformAsync::spawn([target, reason](std::stop_token) { return target->refreshAccount(reason); });
    }

    std::shared_ptr<FakeAccountClient> client = std::make_shared<FakeAccountClient>();
    QZDate now = start;
};

struct FreshnessCase
{
    ModAccountRefreshReason reason;
    std::optional<std::chrono::microseconds> age; // none: never refreshed
    // Whether the row expects exactly one client request (true) or none (false).
    bool requests;
};

TEST_F(RefreshCoordinatorTest, CachedReasonsAnswerFromARecentEnoughStateWithoutARequest)
{
    using Reason = ModAccountRefreshReason;
    // At the 900-second bound, 899.9 s is fresh and exactly 900 s is not, so the bound is
    // exclusive; the 30-second bound behaves the same. A state refreshed 5 s in the future is
    // fresh for app launch, a state never refreshed always asks, and a manual refresh asks even at
    // age 0.
    const QList<FreshnessCase> cases = {
        {Reason::appActivation, 899'900'000us, false},
        {Reason::appActivation, 900s, true},
        {Reason::appActivation, 900'100'000us, true},
        {Reason::accountSurfaceEntry, 29'900'000us, false},
        {Reason::accountSurfaceEntry, 30s, true},
        {Reason::appLaunch, 30s, true},
        {Reason::appLaunch, -5s, false},
        {Reason::appActivation, std::nullopt, true},
        {Reason::manualRefresh, 0s, true},
    };
    for (const FreshnessCase &row : cases) {
        SCOPED_TRACE(int(row.reason));
        // Each row starts from an empty log and an unstamped state, so only that row's age
        // decides.
        client->presentations.clear();
        client->state.lastRefreshedAt.reset();
        if (row.age)
            client->state.lastRefreshedAt = start - *row.age;
        // A new coordinator per row, so no in-flight request or earlier result carries over
        // between rows.
        runTask(coordinator()->refreshAccount(row.reason));
        EXPECT_EQ(client->presentations.size(), row.requests ? 1 : 0);
    }
}

TEST_F(RefreshCoordinatorTest, AValidityGivenAsNaNOrBelowZeroBehavesAsZero)
{
    struct ValidityCase
    {
        const char *name;
        double validity;
        std::chrono::microseconds age;
        bool requests;
    };
    const ValidityCase cases[] = {
        // With a validity of 0 only a state refreshed later than now is fresh.
        {"NaN, refreshed a second ago", std::numeric_limits<double>::quiet_NaN(), 1s, true},
        {"NaN, refreshed in five seconds", std::numeric_limits<double>::quiet_NaN(), -5s, false},
        {"negative, refreshed a second ago", -900, 1s, true},
        {"negative, refreshed in five seconds", -900, -5s, false},
    };
    // Both validities get the same value, so activation and surface entry each meet it.
    for (const ValidityCase &row : cases) {
        SCOPED_TRACE(row.name);
        client->state.lastRefreshedAt = start - row.age;
        const auto target =
            ModAccountRefreshCoordinator::create(client, true, row.validity, row.validity, [this] { return now; });
        for (const ModAccountRefreshReason reason :
             {ModAccountRefreshReason::appActivation, ModAccountRefreshReason::accountSurfaceEntry}) {
            client->presentations.clear();
            runTask(target->refreshAccount(reason));
            EXPECT_EQ(client->presentations.size(), row.requests ? 1 : 0) << int(reason);
        }
    }
}

TEST_F(RefreshCoordinatorTest, TwoManualRefreshesShareOneRequest)
{
    client->gate.emplace();
    const auto target = coordinator();
    const auto first = refresh(target, ModAccountRefreshReason::manualRefresh);
    const auto second = refresh(target, ModAccountRefreshReason::manualRefresh);
    // The gate holds the first request open at the client, so the second manual refresh must
    // either join it or issue its own.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->presentations.size() == 1; }));
    // Lets the second task run up to its wait before the shared request resolves.
    QCoreApplication::processEvents();
    client->gate->resolve();

    EXPECT_EQ(runTask(first.value()), runTask(second.value()));
    // One visible request served both callers.
    EXPECT_EQ(client->presentations, QList<ModAccountRefreshPresentation>{ModAccountRefreshPresentation::visible});
}

TEST_F(RefreshCoordinatorTest, AMutationDuringARefreshQueuesExactlyOneFollowUp)
{
    client->gate.emplace();
    const auto target = coordinator();
    const auto running = refresh(target, ModAccountRefreshReason::manualRefresh);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->presentations.size() == 1; }));
    // Both mutations arrive while the manual refresh is still held at the client.
    const auto afterLogout = refresh(target, ModAccountRefreshReason::afterLogout);
    const auto afterDeletion = refresh(target, ModAccountRefreshReason::afterAccountDeletion);
    QCoreApplication::processEvents();
    // Queued mutations do not start a request while one is still running.
    EXPECT_EQ(client->presentations.size(), 1);
    const PlatformAsync::SharedResult<void> first = *client->gate;
    // Resetting `gate` before resolving means the follow-up passes straight through instead of
    // waiting on a new gate.
    client->gate.reset();
    first.resolve();

    runTask(running.value());
    runTask(afterLogout.value());
    runTask(afterDeletion.value());
    // The two mutations collapse into one follow-up, and it runs silently rather than visibly.
    EXPECT_EQ(client->presentations, (QList<ModAccountRefreshPresentation>{ModAccountRefreshPresentation::visible,
                                                                           ModAccountRefreshPresentation::silent}));
}

TEST_F(RefreshCoordinatorTest, CancelWhileTheFollowUpWaitsEndsItWithoutASecondRequest)
{
    client->gate.emplace();
    const auto target = coordinator();
    const auto running = refresh(target, ModAccountRefreshReason::manualRefresh);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->presentations.size() == 1; }));
    const auto followUp = refresh(target, ModAccountRefreshReason::afterLogout);
    QCoreApplication::processEvents();

    // One cancel ends both the running request and the follow-up still waiting behind it.
    target->cancel();

    EXPECT_THROW(runTask(followUp.value()), PlatformAsync::CancellationError);
    EXPECT_THROW(runTask(running.value()), PlatformAsync::CancellationError);
    // The queued follow-up never reached the client.
    EXPECT_EQ(client->presentations.size(), 1);
}

// Collects Qt messages that report an uncaught exception in a task, so a test can assert that none
// was logged.
QStringList uncaughtTaskErrors;

void keepUncaughtTaskErrors(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QStringLiteral("uncaught exception")))
        uncaughtTaskErrors.append(message);
}

// The client's own `cancelled` is the kit's cancellation only when the coordinator cancelled the refresh; the
// cancelled refresh then ends quietly, and every waiter learns that it was cancelled.
TEST_F(RefreshCoordinatorTest, ACancelledRefreshEndsQuietlyWithTheKitsCancellation)
{
    uncaughtTaskErrors.clear();
    // The previous handler is put back at the end of the test.
    const QtMessageHandler previous = qInstallMessageHandler(keepUncaughtTaskErrors);
    client->gate.emplace();
    const auto target = coordinator();
    const auto running = refresh(target, ModAccountRefreshReason::manualRefresh);
    const auto joined = refresh(target, ModAccountRefreshReason::manualRefresh);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->presentations.size() == 1; }));
    QCoreApplication::processEvents();
    // The fake's stop token turns into the client's `cancelled` error, which the coordinator must
    // surface as `CancellationError` to both waiters.
    target->cancel();
    EXPECT_THROW(runTask(running.value()), PlatformAsync::CancellationError);
    EXPECT_THROW(runTask(joined.value()), PlatformAsync::CancellationError);
    // The cancelled refresh must not be logged as an uncaught task error.
    EXPECT_TRUE(uncaughtTaskErrors.isEmpty()) << uncaughtTaskErrors.join(QLatin1Char('\n')).toStdString();

    // Taken over by another operation, not cancelled here: the client's error as it is (and reported by the task).
    client->gate.reset();
    // Here the client reports `cancelled` without the coordinator having stopped it, so the error
    // must pass through unchanged.
    client->failure = ModAccountClientError(ModAccountClientError::Kind::cancelled);
    EXPECT_THROW(runTask(target->refreshAccount(ModAccountRefreshReason::manualRefresh)), ModAccountClientError);
    qInstallMessageHandler(previous);
}

TEST_F(RefreshCoordinatorTest, ADisabledBackendRefusesEveryReasonWithoutAskingTheClient)
{
    const auto target = coordinator(false);
    for (const auto reason : {ModAccountRefreshReason::appLaunch, ModAccountRefreshReason::manualRefresh,
                              ModAccountRefreshReason::afterLogout}) {
        // The inner catch checks the kind and rethrows, so both the error type and its
        // `backendDisabled` kind are verified.
        EXPECT_THROW(
            {
                try {
                    runTask(target->refreshAccount(reason));
                } catch (const ModAccountClientError &error) {
                    EXPECT_EQ(error.kind(), ModAccountClientError::Kind::backendDisabled);
                    throw;
                }
            },
            ModAccountClientError);
    }
    // The refusal happens before any request reaches the client.
    EXPECT_TRUE(client->presentations.isEmpty());
}

TEST_F(RefreshCoordinatorTest, ALaunchRefreshCancelledInTheSameTurnNeverAsks)
{
    const auto target = coordinator();
    target->startAfterFirstPresentation();
    // The cancel comes in the same turn as the start, before the event loop has run.
    target->cancel();
    // Several turns give any scheduled launch refresh the chance to run if the cancel had not
    // stopped it.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(client->presentations.isEmpty());

    // A cancel does not block a later start, which reaches the client once.
    target->startAfterFirstPresentation();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->presentations.size() == 1; }));
}

} // namespace
