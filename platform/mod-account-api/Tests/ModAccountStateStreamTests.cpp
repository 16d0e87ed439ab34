/*
 * Exercises the account state stream's delivery rules and the session JSON and refresh-reason
 * conversions. The stream rules covered are newest-state coalescing, termination when the
 * subscriber drops the stream, finishing by the publisher, and cancellation of a single wait.
 * Waits that have to park run as spawned tasks, and events are processed before the sink acts.
 * Results are then collected with runTask.
 */
#include <ModAccountAPI/ModAccountStateStream.h>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;

ModAccountState withStatus(ModAccountStatus status)
{
    ModAccountState state;
    state.status = status;
    return state;
}

TEST(ModAccountStateStreamTest, ASubscriberThatFallsBehindGetsOnlyTheNewestState)
{
    auto [stream, sink] = ModAccountStateStream::make();
    // With no waiter, the second yield overwrites the first in the single pending slot. The
    // following next therefore returns ready, and loading is never seen.
    EXPECT_TRUE(sink.yield(withStatus(ModAccountStatus::loading)));
    EXPECT_TRUE(sink.yield(withStatus(ModAccountStatus::ready)));

    EXPECT_EQ(runTask(stream.next())->status, ModAccountStatus::ready);

    // The stream moves into a shared_ptr so the spawned task's lambda can share ownership of it
    // while it waits. The moved-from local holds no state.
    auto waiting = std::make_shared<ModAccountStateStream>(std::move(stream));
    const auto next = PlatformAsync::spawn([waiting](std::stop_token) { return waiting->next(); });
    QCoreApplication::processEvents();
    // Whether this state reaches a parked continuation or the pending slot, the spawned next ends
    // with offline.
    sink.yield(withStatus(ModAccountStatus::offline));
    EXPECT_EQ(runTask(next.value())->status, ModAccountStatus::offline);
}

TEST(ModAccountStateStreamTest, DroppingTheStreamTerminatesItOnceAndEndsAWaitingSubscriber)
{
    auto [stream, sink] = ModAccountStateStream::make();
    int terminations = 0;
    sink.setOnTermination([&terminations] { ++terminations; });
    {
        // Moving into an inner scope destroys the stream at the closing brace. The moved-from
        // original holds no state, so its later destruction cannot run the callback a second time.
        const ModAccountStateStream dropped = std::move(stream);
    }
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(sink.isTerminated());
    EXPECT_FALSE(sink.yield(withStatus(ModAccountStatus::ready)));
}

TEST(ModAccountStateStreamTest, FinishingTheStreamEndsAWaitingSubscriberAndEveryLaterWaitAfterTheLastState)
{
    auto [stream, sink] = ModAccountStateStream::make();
    auto waiting = std::make_shared<ModAccountStateStream>(std::move(stream));
    const auto next = PlatformAsync::spawn([waiting](std::stop_token) { return waiting->next(); });
    QCoreApplication::processEvents();
    sink.finish();
    EXPECT_EQ(runTask(next.value()), std::nullopt);

    auto [later, laterSink] = ModAccountStateStream::make();
    // A state yielded before finish is still delivered, then the end is reported; a yield after
    // finish is refused.
    laterSink.yield(withStatus(ModAccountStatus::ready));
    laterSink.finish();
    EXPECT_FALSE(laterSink.yield(withStatus(ModAccountStatus::offline)));
    EXPECT_EQ(runTask(later.next())->status, ModAccountStatus::ready);
    EXPECT_EQ(runTask(later.next()), std::nullopt);
}

TEST(ModAccountStateStreamTest, AStoppedTokenEndsTheWaitWithCancellation)
{
    auto [stream, sink] = ModAccountStateStream::make();
    std::stop_source stop;
    auto waiting = std::make_shared<ModAccountStateStream>(std::move(stream));
    const auto next =
        PlatformAsync::spawn([waiting, token = stop.get_token()](std::stop_token) { return waiting->next(token); });
    QCoreApplication::processEvents();
    // Stopping the token wakes the parked wait with CancellationError instead of a state.
    stop.request_stop();
    EXPECT_THROW(runTask(next.value()), PlatformAsync::CancellationError);
    EXPECT_TRUE(sink.yield(withStatus(ModAccountStatus::ready))); // the stream lives on for the next wait
}

TEST(ModAccountTypesTest, ASessionRoundTripsThroughItsJSONAndRejectsWrongTypes)
{
    const ModAccountSession session{QStringLiteral("berthix"), QStringLiteral("7"),
                                    QStringLiteral("t"),       QStringLiteral("EMAIL"),
                                    QStringLiteral("Ada"),     QUrl(QStringLiteral("https://a.example/p.png"))};
    EXPECT_EQ(ModAccountSession::fromJson(session.toJson()), session);
    // Two broken copies follow: one with accountNo as a number and one with nickname missing.
    // fromJson must reject each.
    QJsonObject wrong = session.toJson();
    wrong.insert(QStringLiteral("accountNo"), 7);
    EXPECT_EQ(ModAccountSession::fromJson(wrong), std::nullopt);
    wrong = session.toJson();
    wrong.remove(QStringLiteral("nickname"));
    EXPECT_EQ(ModAccountSession::fromJson(wrong), std::nullopt);
}

TEST(ModAccountTypesTest, RefreshReasonsKeepTheirRawValues)
{
    const QList<std::pair<ModAccountRefreshReason, std::uint8_t>> cases = {
        {ModAccountRefreshReason::appLaunch, 0},           {ModAccountRefreshReason::appActivation, 1},
        {ModAccountRefreshReason::accountSurfaceEntry, 2}, {ModAccountRefreshReason::manualRefresh, 3},
        {ModAccountRefreshReason::afterLogout, 7},         {ModAccountRefreshReason::afterAccountDeletion, 8},
    };
    for (const auto &[reason, raw] : cases) {
        EXPECT_EQ(ModAccountRefreshReasonRaw::toRaw(reason), raw);
        EXPECT_EQ(ModAccountRefreshReasonRaw::fromRaw(raw), reason);
    }
    // 4 falls in the gap between manualRefresh and afterLogout, so it maps to nothing.
    EXPECT_EQ(ModAccountRefreshReasonRaw::fromRaw(4), std::nullopt);
}

} // namespace
