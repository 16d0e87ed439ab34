/*
 * Tests Channel<int> as a queue between senders and awaiting receivers. Values sent before anyone
 * receives are buffered, waiting receivers are served in arrival order, and close() ends receiving
 * with an empty optional. A receiver whose token is stopped loses its claim to a value, and sends
 * from another thread keep their order. drain() collects values until the channel reports its end.
 */
#include <PlatformAsync/Channel.h>

#include <PlatformAsync/TaskHandle.h>

#include <TestSupport/RunTask.h>

#include "EventLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using PlatformAsync::CancellationError;
using PlatformAsync::Channel;
using PlatformAsync::spawn;
using PlatformAsyncTesting::runOneTurn;
using PlatformAsyncTesting::runUntil;

namespace {

// Takes the channel by value; the tests copy channels into tasks and a thread, so these copies
// must share one queue for the tests to pass.
QCoro::Task<std::vector<int>> drain(Channel<int> channel)
{
    std::vector<int> received;
    // A nullopt marks the end after close; values still queued come first, as 1 and 2 do in the
    // first test.
    while (std::optional<int> value = co_await channel.receive())
        received.push_back(*value);
    co_return received;
}

} // namespace

TEST(Channel, KeepsValuesSentBeforeAnyoneReceivesThenEndsAfterClose)
{
    Channel<int> channel;
    EXPECT_TRUE(channel.send(1));
    EXPECT_TRUE(channel.send(2));
    channel.close();
    // A send after close is refused with false, and 3 never reaches the drain.
    EXPECT_FALSE(channel.send(3));
    EXPECT_EQ(BerthixTesting::runTask(drain(channel)), (std::vector<int>{1, 2}));
}

TEST(Channel, ServesWaitingReceiversInOrderAndWakesThemAtClose)
{
    Channel<int> channel;
    std::vector<std::pair<int, std::optional<int>>> seen;
    std::vector<PlatformAsync::TaskHandle<void>> receivers;
    for (int id : {1, 2, 3}) {
        receivers.push_back(spawn([channel, id, &seen](std::stop_token) -> QCoro::Task<void> {
            seen.emplace_back(id, co_await channel.receive());
        }));
    }
    // All three receivers are suspended in receive() before anything is sent, so 10 and 20 go to
    // receivers 1 and 2 and close wakes receiver 3 with nullopt.
    runOneTurn();
    channel.send(10);
    channel.send(20);
    channel.close();
    ASSERT_TRUE(runUntil([&] { return receivers.back().isFinished(); }));
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::optional<int>>>{{1, 10}, {2, 20}, {3, std::nullopt}}));
}

TEST(Channel, AValueSentToACancelledReceiverGoesToTheNextOne)
{
    Channel<int> channel;
    std::stop_source stop;
    // Returning receive() directly makes the task's value the received optional; the cancelling
    // token is separate from the spawn token.
    auto cancelled = spawn([channel, token = stop.get_token()](std::stop_token) { return channel.receive(token); });
    auto kept = spawn([channel](std::stop_token) { return channel.receive(); });
    runOneTurn();
    stop.request_stop();
    channel.send(5); // the cancelled receiver has not resumed yet, but is already out of the running
    ASSERT_TRUE(runUntil([&] { return cancelled.isFinished() && kept.isFinished(); }));
    EXPECT_THROW(BerthixTesting::runTask(cancelled.value()), CancellationError);
    EXPECT_EQ(BerthixTesting::runTask(kept.value()), 5);
}

TEST(Channel, ValuesSentFromAnotherThreadArriveInOrder)
{
    Channel<int> channel;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i)
        expected.push_back(i);
    QCoro::Task<std::vector<int>> receiving = drain(channel);
    // The producer gets copies of the channel and the expected values, so it meets the receiver
    // only through the channel while 200 sends interleave with the receiver's resumptions on the
    // main loop.
    std::thread producer([channel, expected] {
        for (int value : expected)
            channel.send(value);
        channel.close();
    });
    const std::vector<int> received = BerthixTesting::runTask(std::move(receiving));
    producer.join();
    EXPECT_EQ(received, expected);
}
