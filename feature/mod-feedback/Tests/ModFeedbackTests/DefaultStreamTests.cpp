/*
 * Tests the update streams that the client interface builds on its own over one-shot list and
 * detail calls. A stream yields one authoritative update and then ends. The answer's items reach
 * the reader whole, and a thrown error comes through unchanged. The request runs even before
 * anyone reads the stream. OneShotClient's list and detail calls both wait on its gate channel,
 * and closing the gate lets every waiting call go on. Each test decides when answers arrive by
 * closing the gate either before or after it opens the stream.
 */
#include <ModFeedback/ModFeedbackClient.h>
#include <ModFeedback/ModFeedbackClientError.h>
#include <PlatformAsync/Channel.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;

// A client without a cache: the interface's own streams over one-shot answers the test releases when it likes.
class OneShotClient final : public ModFeedbackClient
{
public:
    // When set, detail throws this error once the gate lets it go on, instead of answering.
    std::optional<ModFeedbackClientError> failure;
    PlatformAsync::Channel<int> gate; // closed: the answers are released
    QList<ModFeedbackDetail> items;
    // Both counters are polled by runUntil in the last test: the request starts while the gate is
    // still open, then finishes with no reader present.
    int listsStarted = 0;
    int listsAnswered = 0;

    QCoro::Task<ModFeedbackCreated> create(QString, std::optional<std::int64_t>) override { co_return {}; }
    QCoro::Task<ModFeedbackPage> list(std::int64_t page, std::int64_t count, std::optional<std::int64_t>) override
    {
        ++listsStarted;
        co_await waitForRelease();
        ++listsAnswered;
        // The total is fixed at 1, and the requested page and count are echoed back; the first
        // test expects Page{1, {}, 2, 20} for the request (2, 20).
        co_return ModFeedbackPage{1, items, page, count};
    }
    QCoro::Task<ModFeedbackDetail> detail(std::int64_t) override
    {
        co_await waitForRelease();
        if (failure)
            throw *failure;
        co_return {};
    }
    QCoro::Task<ModFeedbackDetail> reply(std::int64_t, QString) override { co_return {}; }

private:
    QCoro::Task<void> waitForRelease()
    {
        QCoro::Task<std::optional<int>> opening = gate.receive();
        co_await std::move(opening);
    }
};

TEST(DefaultStreamTest, OneAuthoritativeUpdateThenTheEnd)
{
    const auto client = std::make_shared<OneShotClient>();
    client->gate.close();
    // The gate is already closed, so the list call answers as soon as the stream starts it.
    const ModFeedbackPageUpdates stream = runTask(client->listUpdates(2, 20, {}));
    EXPECT_EQ(runTask(stream.next()), (ModFeedbackPageUpdate{ModFeedbackPage{1, {}, 2, 20}, true}));
    EXPECT_EQ(runTask(stream.next()), std::nullopt);
}

TEST(DefaultStreamTest, TheAnswerArrivesIntactAndOutlivesTheClientsCopy)
{
    const auto client = std::make_shared<OneShotClient>();
    client->gate.close();
    ModFeedbackDetail thread;
    thread.id = 7;
    thread.messages = {ModFeedbackMessage{}, ModFeedbackMessage{}};
    thread.messages.first().content = QStringLiteral("Spacers stay");
    client->items = {thread};
    const ModFeedbackPageUpdates stream = runTask(client->listUpdates(0, 20, {}));
    std::optional<ModFeedbackPageUpdate> update = runTask(stream.next());
    // Clearing the client's items after next() lets the test check that the update still holds the
    // thread.
    client->items.clear();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->page.items, QList<ModFeedbackDetail>{thread});
}

TEST(DefaultStreamTest, AFailedAnswerEndsTheStreamWithItsErrorUnchanged)
{
    const auto client = std::make_shared<OneShotClient>();
    client->gate.close();
    client->failure = ModFeedbackClientError(ModFeedbackClientError::Kind::networkUnavailable);
    const ModFeedbackDetailUpdates stream = runTask(client->detailUpdates(5));
    try {
        runTask(stream.next());
        ADD_FAILURE() << "delivered";
    } catch (const ModFeedbackClientError &error) {
        EXPECT_EQ(error, *client->failure);
    }
}

TEST(DefaultStreamTest, TheRequestRunsWithoutAReaderAndALateReaderStillGetsIt)
{
    const auto client = std::make_shared<OneShotClient>();
    const ModFeedbackPageUpdates stream = runTask(client->listUpdates(0, 20, {}));
    // Nobody has called next() yet, so the request starts without a reader and stays held at the
    // gate.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->listsStarted == 1; }));
    client->gate.close();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return client->listsAnswered == 1; }));
    EXPECT_EQ(runTask(stream.next())->isAuthoritative, true);
    EXPECT_EQ(runTask(stream.next()), std::nullopt);
}

} // namespace
