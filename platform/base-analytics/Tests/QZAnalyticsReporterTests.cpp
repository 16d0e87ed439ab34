/*
 * Tests operations, the reporter and the process-wide runtime against a recording sink and a sink
 * whose flush the test controls. They check that copies deliver one record, and that disabled or
 * dropped operations deliver none. They check that finishAndWait waits for the flush, and that
 * recordingOperation records the outcome while passing results and exceptions through unchanged.
 * They also check that a throwing outcome closure loses only the outcome, and that an early
 * reporter reaches a sink installed later.
 */
#include <BaseAnalytics/QZAnalyticsReporter.h>
#include <BaseAnalytics/QZAnalyticsRuntime.h>
#include <BaseAnalytics/QZAnalyticsSink.h>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Continuation.h>

#include <TestSupport/RunTask.h>

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using BerthixTesting::runTask;

namespace {

const QString name = QStringLiteral("profile_apply_result");

QZAnalyticsReporter recordingReporter(const std::shared_ptr<QZRecordingAnalyticsSink> &sink)
{
    return QZAnalyticsReporter(sink);
}

// Rethrows the exception to classify it. A cancellation maps to cancelled with code cancelled, and
// any other std::exception to failed with code unexpected_failure; both outcomes are final.
QZAnalyticsOperationOutcome failedWith(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PlatformAsync::CancellationError &) {
        return {false, QStringLiteral("cancelled"), QStringLiteral("cancelled"), true, {}};
    } catch (const std::exception &) {
        return {false, QStringLiteral("failed"), QStringLiteral("unexpected_failure"), true, {}};
    }
}

QZAnalyticsOperationOutcome completed()
{
    return {true, QStringLiteral("completed"), QString(), true, {}};
}

// A zero-interval timer makes the work suspend once, so the reporter's co_await really waits on
// the event loop.
QCoro::Task<int> answerAfterATurn(int value)
{
    QTimer timer;
    timer.start(0);
    co_await timer;
    co_return value;
}

// Throws only after a turn of the event loop, so the failure reaches the reporter through the
// awaited task rather than from the call to operation() itself.
QCoro::Task<int> failAfterATurn(std::exception_ptr error)
{
    QTimer timer;
    timer.start(0);
    co_await timer;
    std::rethrow_exception(error);
}

} // namespace

TEST(QZAnalyticsOperation, FinishesOnceAcrossCopiesAndReportsNothingWhenDropped)
{
    auto sink = std::make_shared<QZRecordingAnalyticsSink>();
    const QZAnalyticsReporter reporter = recordingReporter(sink);
    {
        // Released at the end of this block without a finish, so it must add no record.
        const QZAnalyticsOperation dropped = reporter.beginOperation(name, {}, {}, {});
    }
    const QZAnalyticsOperation operation = reporter.beginOperation(
        QStringLiteral("dock_recovery_result"), {}, {}, {{QStringLiteral("scene"), QStringLiteral("startup")}});
    const QZAnalyticsOperation copy = operation;
    // The copy finishes first, so its failure becomes the recorded outcome, and the two later
    // finishes on the original change nothing.
    copy.finish(QZAnalyticsOperationOutcome::failed(QStringLiteral("startup_recovery_failed")));
    operation.finish(QZAnalyticsOperationOutcome::succeeded());
    runTask(operation.finishAndWait(QZAnalyticsOperationOutcome::succeeded()));

    ASSERT_EQ(sink->records().size(), 1);
    const QZAnalyticsRecord record = sink->records().first();
    EXPECT_EQ(record.name, QStringLiteral("dock_recovery_result"));
    EXPECT_EQ(record.attributes.value(QStringLiteral("scene")), QStringLiteral("startup"));
    EXPECT_EQ(record.outcome, QZAnalyticsOperationOutcome::failed(QStringLiteral("startup_recovery_failed")));
    // The original also reads as finished, because the copy shares its state.
    EXPECT_TRUE(operation.isFinished());
}

TEST(QZAnalyticsOperation, DisabledReporterBeginsOperationsThatReportNothing)
{
    const QZAnalyticsOperation operation = QZAnalyticsReporter::disabled().beginOperation(name, {}, {}, {});
    operation.finish(QZAnalyticsOperationOutcome::succeeded());
    runTask(operation.finishAndWait(QZAnalyticsOperationOutcome::succeeded()));
    // The disabled reporter's operation has no state, so it still reads as not finished even after
    // both finishes.
    EXPECT_FALSE(operation.isFinished());
}

namespace {

// A sink whose flush completes only when the test lets it.
class HeldFlushSink final : public QZAnalyticsSink
{
public:
    void receive(QZAnalyticsRecord record) override { received.append(std::move(record)); }
    QCoro::Task<void> flush() override
    {
        // The flush suspends until the test resumes the stored continuation; the value passed to
        // resume ends up in flushed.
        QCoro::Task<bool> released = PlatformAsync::withContinuation<bool>(
            QStringLiteral("held flush"), false,
            [this](PlatformAsync::Continuation<bool> continuation) { release.emplace(std::move(continuation)); });
        flushed = co_await std::move(released);
    }

    QList<QZAnalyticsRecord> received;
    std::optional<PlatformAsync::Continuation<bool>> release;
    bool flushed = false;
};

} // namespace

TEST(QZAnalyticsOperation, FinishAndWaitReturnsOnlyOnceTheSinkHasStoredTheOutcome)
{
    auto sink = std::make_shared<HeldFlushSink>();
    const QZAnalyticsOperation operation = QZAnalyticsReporter(sink).beginOperation(name, {}, {}, {});
    bool returned = false;
    auto waiting = [&]() -> QCoro::Task<void> {
        co_await operation.finishAndWait(QZAnalyticsOperationOutcome::succeeded());
        returned = true;
        EXPECT_TRUE(sink->flushed);
    };
    // Starting the task runs it up to the held flush: the record has already been received, but
    // the wait has not returned.
    QCoro::Task<void> task = waiting();
    EXPECT_EQ(sink->received.size(), 1);
    EXPECT_FALSE(returned);
    ASSERT_TRUE(sink->release);
    // Releasing the flush lets finishAndWait return, and the lambda checks that flushed was set
    // before it resumed.
    sink->release->resume(true);
    runTask(std::move(task));
    EXPECT_TRUE(returned);
}

TEST(QZAnalyticsReporter, RecordingOperationReportsTheOutcomeAndPassesTheResultOn)
{
    struct Case
    {
        const char *label;
        std::exception_ptr error; // null: the work succeeds with 7
        QZAnalyticsOperationOutcome expected;
    };
    const std::exception_ptr cancelled = std::make_exception_ptr(PlatformAsync::CancellationError());
    const std::exception_ptr broken = std::make_exception_ptr(std::runtime_error("broken"));
    // The expected outcomes come from the same failedWith the reporter is given, so each case
    // compares like with like.
    const Case cases[] = {
        {"success", nullptr, completed()},
        {"cancelled", cancelled, failedWith(cancelled)},
        {"failure", broken, failedWith(broken)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto sink = std::make_shared<QZRecordingAnalyticsSink>();
        const QZAnalyticsReporter reporter = recordingReporter(sink);
        const std::exception_ptr error = c.error;
        QCoro::Task<int> task = reporter.recordingOperation(
            QStringLiteral("login_result"), QStringLiteral("account"), QStringLiteral("login"), {}, completed,
            failedWith, [error] { return error ? failAfterATurn(error) : answerAfterATurn(7); });
        if (error) {
            try {
                runTask(std::move(task));
                ADD_FAILURE() << "the error was swallowed";
            } catch (...) {
                // Classifying the caught exception the same way as the expected outcome shows that
                // the original exception came through, not a replacement.
                EXPECT_EQ(failedWith(std::current_exception()), c.expected) << "the error was replaced";
            }
        } else {
            EXPECT_EQ(runTask(std::move(task)), 7);
        }
        ASSERT_EQ(sink->records().size(), 1);
        const QZAnalyticsRecord record = sink->records().first();
        EXPECT_EQ(record.name, QStringLiteral("login_result"));
        EXPECT_EQ(record.screen, QStringLiteral("account"));
        EXPECT_EQ(record.flowName, QStringLiteral("login"));
        EXPECT_EQ(record.outcome, c.expected);
    }
}

TEST(QZAnalyticsReporter, AnOutcomeClosureThatThrowsCostsTheOutcomeNotTheResult)
{
    auto sink = std::make_shared<QZRecordingAnalyticsSink>();
    // Throws for any arguments, so it serves as both the success closure and the failure closure.
    const auto throwing = [](auto &&...) -> QZAnalyticsOperationOutcome { throw std::logic_error("bad closure"); };
    QCoro::Task<void> task = recordingReporter(sink).recordingOperation(name, {}, {}, {}, throwing, throwing,
                                                                        []() -> QCoro::Task<void> { co_return; });
    // The work succeeds, so the task completes without an exception even though the success
    // closure threw.
    EXPECT_NO_THROW(runTask(std::move(task)));

    QCoro::Task<int> failing = recordingReporter(sink).recordingOperation(name, {}, {}, {}, throwing, throwing, [] {
        return failAfterATurn(std::make_exception_ptr(std::out_of_range("work failed")));
    });
    // The work's own out_of_range comes through, not the closure's logic_error.
    EXPECT_THROW(runTask(std::move(failing)), std::out_of_range);
    // Both closures threw, so neither run left a record.
    EXPECT_TRUE(sink->records().isEmpty());
}

TEST(QZAnalyticsRuntime, ReporterTakenEarlyReachesTheSinkInstalledWhenItFinishes)
{
    const QZAnalyticsReporter early = QZAnalyticsRuntime::reporter();
    // With no sink installed, the forwarding sink drops this record.
    early.beginOperation(QStringLiteral("before"), {}, {}, {}).finish(completed()); // no sink: nothing, no crash
    // Begun before any sink is installed, and finished below while one is.
    const QZAnalyticsOperation begunEarly = early.beginOperation(name, {}, {}, {});

    auto sink = std::make_shared<QZRecordingAnalyticsSink>();
    {
        QZScopedAnalyticsSink scope(sink);
        // The sink is looked up at finish time, so this record reaches the scoped sink.
        runTask(begunEarly.finishAndWait(completed()));
    }
    // The scope has ended and the earlier slot contents are back, so the recording sink receives
    // nothing more.
    early.beginOperation(QStringLiteral("after"), {}, {}, {}).finish(completed());

    // Only the operation finished inside the scope reached the sink.
    ASSERT_EQ(sink->records().size(), 1);
    EXPECT_EQ(sink->records().first().name, name);
}
