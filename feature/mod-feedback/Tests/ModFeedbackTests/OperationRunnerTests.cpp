/*
 * Tests the feedback operation runner, which runs one cancellable operation at a time and calls
 * back to show and end its progress. HeldOperation supplies operations that wait on a continuation
 * until the test resumes them, then record whether their stop token had been requested. The
 * fixture logs each show and end call, so the tests can check several things. A new operation
 * supersedes and cancels the old one, and cancelling leaves the runner idle. A destroyed runner is
 * left alone by its operation, and suspending and resuming presentation never takes progress down
 * twice.
 */
#include <ModFeedback/ModFeedbackOperationRunner.h>
#include <PlatformAsync/Continuation.h>
#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Key = ModFeedbackL10n::Key;
using Presentation = ModFeedbackOperationPresentation;

// Maps each presentation to the word the log uses, with overlay naming the blocking mutation.
const char *nameOf(Presentation presentation)
{
    switch (presentation) {
    case Presentation::inlineHistory:
        return "history";
    case Presentation::inlineConversation:
        return "conversation";
    case Presentation::blockingMutation:
        return "overlay";
    }
    return "?";
}

// An operation the test finishes when it likes, noting whether its token was stopped by then.
class HeldOperation
{
public:
    ModFeedbackOperationRunner::Operation operation()
    {
        // The lambda captures the shared state, so the state outlives both this object and any
        // runner still holding the operation.
        return [state = m_state](std::stop_token token) { return hold(state, std::move(token)); };
    }
    bool isStarted() const { return m_state->continuation.has_value(); }
    // Only meaningful once isStarted is true, since the continuation is stored only when the
    // operation starts waiting.
    void finish() { m_state->continuation->resume(true); }
    bool wasCancelled() const { return m_state->stopped; }
    bool isFinished() const { return m_state->finished; }

private:
    struct State
    {
        std::optional<PlatformAsync::Continuation<bool>> continuation;
        bool stopped = false;
        bool finished = false;
    };
    // Waits until finish resumes the continuation, then reads the stop token. wasCancelled
    // therefore reflects a stop requested at any point up to the resume.
    static QCoro::Task<void> hold(std::shared_ptr<State> state, std::stop_token token)
    {
        QCoro::Task<bool> waiting = PlatformAsync::withContinuation<bool>(
            QStringLiteral("held operation"), false,
            [state](PlatformAsync::Continuation<bool> continuation) { state->continuation.emplace(continuation); });
        co_await std::move(waiting);
        state->stopped = token.stop_requested();
        state->finished = true;
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class OperationRunnerTest : public ::testing::Test
{
protected:
    std::vector<std::string> log;
    // The first callback logs the shown presentation with its raw progress key; the second logs
    // the end of a presentation.
    ModFeedbackOperationRunner runner{{
        [this](Key key, Presentation presentation) {
            log.push_back(std::string("show ") + nameOf(presentation) + " "
                          + ModFeedbackL10n::rawValue(key).toStdString());
        },
        [this](Presentation presentation) { log.push_back(std::string("end ") + nameOf(presentation)); },
    }};
};

} // namespace

TEST_F(OperationRunnerTest, ANewOperationTakesDownAndCancelsTheRunningOneWhoseLateEndChangesNothing)
{
    HeldOperation conversation;
    HeldOperation submit;
    runner.run(Key::progressConversation, Presentation::inlineConversation, conversation.operation());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return conversation.isStarted(); }));
    // Starting a second run while the first waits takes down the conversation progress and
    // requests the first operation's stop.
    runner.run(Key::progressSubmitting, Presentation::blockingMutation, submit.operation());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return submit.isStarted(); }));

    // The superseded operation ending late leaves the submit's progress key and presentation
    // active, and logs no end for the submit.
    conversation.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return conversation.isFinished(); }));
    EXPECT_TRUE(conversation.wasCancelled());
    EXPECT_EQ(runner.activeProgressKey(), Key::progressSubmitting);
    EXPECT_EQ(runner.activePresentation(), Presentation::blockingMutation);

    submit.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !runner.isRunning(); }));
    EXPECT_FALSE(submit.wasCancelled());
    // Each run shows once and ends once, in order. The late end of the first run adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"show conversation progress.conversation", "end conversation",
                                             "show overlay progress.submitting", "end overlay"}));
    EXPECT_EQ(runner.activeProgressKey(), std::nullopt);
    EXPECT_EQ(runner.activePresentation(), std::nullopt);
}

TEST_F(OperationRunnerTest, CancellingLeavesTheRunnerIdleWithNoProgress)
{
    HeldOperation load;
    runner.run(Key::progressConversation, Presentation::inlineConversation, load.operation());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return load.isStarted(); }));
    // Cancelling ends the progress and marks the runner idle at once, before the operation itself
    // finishes.
    runner.cancelActiveOperation();
    EXPECT_FALSE(runner.isRunning());
    load.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return load.isFinished(); }));
    EXPECT_TRUE(load.wasCancelled());
    EXPECT_EQ(log, (std::vector<std::string>{"show conversation progress.conversation", "end conversation"}));
}

TEST_F(OperationRunnerTest, ARunnerThatWentAwayIsNotTouchedByItsOperation)
{
    HeldOperation load;
    {
        // This runner is destroyed while its operation still waits. That requests no stop, and
        // when the operation later finishes, no end callback is called.
        ModFeedbackOperationRunner gone{{[](Key, Presentation) {}, [this](Presentation) { log.push_back("end"); }}};
        gone.run(Key::progressHistory, Presentation::inlineHistory, load.operation());
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return load.isStarted(); }));
    }
    load.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return load.isFinished(); }));
    EXPECT_FALSE(load.wasCancelled()) << "going away cancels nothing";
    EXPECT_TRUE(log.empty());
}

// While the user signs in on the page's window the overlay steps aside; the operation goes on, its progress comes back
// for the request, and whatever ends the operation takes down only what is up.
TEST_F(OperationRunnerTest, ASuspendedProgressComesBackOnResumeAndIsNeverTakenDownTwice)
{
    HeldOperation submit;
    runner.run(Key::progressSubmitting, Presentation::blockingMutation, submit.operation());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return submit.isStarted(); }));
    runner.suspendPresentation();
    // A second suspend while already suspended takes nothing down again. The log holds one end for
    // the first suspend only.
    runner.suspendPresentation();
    EXPECT_TRUE(runner.isRunning());
    EXPECT_EQ(runner.activePresentation(), std::nullopt);
    runner.resumePresentation();
    runner.suspendPresentation();
    // The operation finishes while its progress is suspended, so no further end is logged. The
    // later resume shows nothing because nothing runs.
    submit.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !runner.isRunning(); }));
    runner.resumePresentation();
    EXPECT_EQ(log, (std::vector<std::string>{"show overlay progress.submitting", "end overlay",
                                             "show overlay progress.submitting", "end overlay"}));

    HeldOperation superseded;
    HeldOperation history;
    runner.run(Key::progressSubmitting, Presentation::blockingMutation, superseded.operation());
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return superseded.isStarted(); }));
    // Suspending takes the overlay down. The new run then replaces the superseded operation
    // without a second end, and resume shows the history progress in its place.
    runner.suspendPresentation();
    runner.run(Key::progressHistory, Presentation::inlineHistory, history.operation());
    runner.resumePresentation();
    EXPECT_EQ(runner.activePresentation(), Presentation::inlineHistory);
    // Cancelling ends the history progress. The held operations must still be finished so that the
    // wait below can end.
    runner.cancelActiveOperation();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return history.isStarted(); }));
    superseded.finish();
    history.finish();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return superseded.isFinished() && history.isFinished(); }));
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "show overlay progress.submitting", "end overlay", "show overlay progress.submitting", "end overlay",
                  "show overlay progress.submitting", "end overlay", "show history progress.history", "end history"}));
}
