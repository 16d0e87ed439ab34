/*
 * Table-driven tests of how reporting turns results into analytics outcomes and diagnostic events,
 * and of how an operation context keeps or makes its identifier. Each table row runs under
 * SCOPED_TRACE, so a failing expectation names its row. The diagnostic recording test installs a
 * recording sink for its own scope, so events sent through the process recorder can be read back
 * in the order they were recorded.
 */
#include <BerthixApplication/BerthixOperationContext.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixDomain/IconBatchState.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Builds a batch result whose first count is fixed at 3; only the failed and pending counts
// (second and third places) and the cancel and rollback flags (last two places) vary, and every
// other field is empty, default or false.
BerthixStyleBatchResult batch(bool wasCancelled, bool rolledBack, qint64 failed, qint64 pending)
{
    return BerthixStyleBatchResult{3, failed, pending, false, {}, {}, BerthixStatus(), false, wasCancelled, rolledBack};
}

} // namespace

// The rows are ordered by precedence. A rollback outranks a cancel, and a cancel outranks the
// counts. Failed items give "batch_failed" even when some are pending. Pending items alone give
// "pending". Only zero failed and zero pending count as success.
TEST(BerthixAnalytics, IconStyleApplyOutcomeTakesTheFirstRuleThatHolds)
{
    struct Case
    {
        const char *label;
        BerthixStyleBatchResult result;
        BerthixAnalyticsOutcome expected;
    };
    // Example: cancelled with 2 failed and 1 pending still yields "cancelled", so the counts
    // matter only when neither flag is set.
    const Case cases[] = {
        {"cancelled after a rollback", batch(true, true, 2, 1),
         BerthixAnalyticsOutcome::failed(QStringLiteral("rolled_back"))},
        {"cancelled", batch(true, false, 2, 1), BerthixAnalyticsOutcome::failed(QStringLiteral("cancelled"))},
        {"rolled back", batch(false, true, 2, 1), BerthixAnalyticsOutcome::failed(QStringLiteral("rolled_back"))},
        {"failures and pending", batch(false, false, 1, 1),
         BerthixAnalyticsOutcome::failed(QStringLiteral("batch_failed"))},
        {"pending only", batch(false, false, 0, 2), BerthixAnalyticsOutcome::failed(QStringLiteral("pending"))},
        {"clean", batch(false, false, 0, 0), BerthixAnalyticsOutcome{true, QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BerthixAnalytics::iconStyleApplyOutcome(c.result), c.expected);
    }
    // A failed outcome converts to an operation outcome with the first field false, the second
    // empty, the reason in the third and the fourth set true.
    const QZAnalyticsOperationOutcome converted =
        BerthixAnalyticsOutcome::failed(QStringLiteral("pending")).toOperationOutcome();
    EXPECT_EQ(converted, (QZAnalyticsOperationOutcome{false, QString(), QStringLiteral("pending"), true, {}}));
}

// Each event maps to a fixed level, category and name. An event with a failure code replaces the
// caller's fields with a single "failure" field; any other event keeps the caller's fields
// unchanged.
TEST(BerthixDiagnostics, EventsCarryTheirTableWordsAndFailuresExactlyOneCode)
{
    struct Case
    {
        BerthixAppEvent event;
        QZDiagnosticLevel level;
        const char *category;
        const char *name;
        const char *failure; // null for events without one
    };
    using Level = QZDiagnosticLevel;
    // The degraded rows show that a failure code belongs to the event, not to the level:
    // observedRefreshFailed and developmentArtifactsFailed carry one, while registrationStale has
    // none.
    const Case cases[] = {
        {BerthixAppEvent::startStarted, Level::progress, "berthix.lifecycle", "start.started", nullptr},
        {BerthixAppEvent::startCompleted, Level::progress, "berthix.lifecycle", "start.completed", nullptr},
        {BerthixAppEvent::stopStarted, Level::progress, "berthix.lifecycle", "stop.started", nullptr},
        {BerthixAppEvent::stopCompleted, Level::progress, "berthix.lifecycle", "stop.completed", nullptr},
        {BerthixAppEvent::windowReopened, Level::progress, "berthix.lifecycle", "window.reopened", nullptr},
        {BerthixAppEvent::intentReceived, Level::progress, "berthix.intent", "received", nullptr},
        {BerthixAppEvent::intentCompleted, Level::progress, "berthix.intent", "completed", nullptr},
        {BerthixAppEvent::activationStarted, Level::progress, "berthix.dock", "activation.started", nullptr},
        {BerthixAppEvent::activationCompleted, Level::progress, "berthix.dock", "activation.completed", nullptr},
        {BerthixAppEvent::activationFailed, Level::failure, "berthix.dock", "activation.failed",
         "dock_activation_failed"},
        {BerthixAppEvent::syncStarted, Level::progress, "berthix.dock", "sync.started", nullptr},
        {BerthixAppEvent::syncCompleted, Level::progress, "berthix.dock", "sync.completed", nullptr},
        {BerthixAppEvent::syncFailed, Level::failure, "berthix.dock", "sync.failed", "dock_sync_failed"},
        {BerthixAppEvent::observedRefreshFailed, Level::degraded, "berthix.dock", "observed_refresh.failed",
         "dock_read_failed"},
        {BerthixAppEvent::scheduledSyncFailed, Level::failure, "berthix.profile", "scheduled_sync.failed",
         "scheduler_failed"},
        {BerthixAppEvent::finalPersistFailed, Level::failure, "berthix.profile", "final_persist.failed",
         "database_write_failed"},
        {BerthixAppEvent::saveFailed, Level::failure, "berthix.profile", "save.failed", "database_write_failed"},
        {BerthixAppEvent::flushFailed, Level::failure, "berthix.profile", "flush.failed", "database_write_failed"},
        {BerthixAppEvent::terminationStarted, Level::progress, "berthix.restore", "termination.started", nullptr},
        {BerthixAppEvent::terminationCompleted, Level::progress, "berthix.restore", "termination.completed", nullptr},
        {BerthixAppEvent::terminationFailed, Level::failure, "berthix.restore", "termination.failed",
         "restore_or_verification_failed"},
        {BerthixAppEvent::developmentArtifactsRemoved, Level::progress, "berthix.maintenance",
         "development_artifacts.removed", nullptr},
        {BerthixAppEvent::developmentArtifactsFailed, Level::degraded, "berthix.maintenance",
         "development_artifacts.failed", "cleanup_failed"},
        {BerthixAppEvent::iconChangeStarted, Level::progress, "berthix.icon", "change.started", nullptr},
        {BerthixAppEvent::iconChangeCompleted, Level::progress, "berthix.icon", "change.completed", nullptr},
        {BerthixAppEvent::iconChangeFailed, Level::failure, "berthix.icon", "change.failed", "application_not_found"},
        {BerthixAppEvent::iconResetStarted, Level::progress, "berthix.icon", "reset.started", nullptr},
        {BerthixAppEvent::iconResetCompleted, Level::progress, "berthix.icon", "reset.completed", nullptr},
        {BerthixAppEvent::iconBatchCompleted, Level::progress, "berthix.icon", "batch.completed", nullptr},
        {BerthixAppEvent::aliasRepairFailed, Level::failure, "berthix.icon", "alias_repair.failed",
         "alias_repair_failed"},
        {BerthixAppEvent::registrationStale, Level::degraded, "berthix.icon", "registration.stale", nullptr},
    };
    // One caller field is passed for every row, so the check can tell fields that were kept from
    // fields that were replaced.
    const QZDiagnosticFields given{{QStringLiteral("changed"), QZDiagnosticFieldValue::boolean(true)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QZDiagnosticEvent event = BerthixDiagnostics::makeEvent(c.event, QStringLiteral("OP"), given);
        EXPECT_EQ(event.level, c.level);
        EXPECT_EQ(event.category, QLatin1String(c.category));
        EXPECT_EQ(event.name, QLatin1String(c.name));
        EXPECT_EQ(event.operationID, QStringLiteral("OP"));
        // For a failure row only the code is expected, so "changed" must be gone. Example:
        // saveFailed gives exactly {"failure": "database_write_failed"}.
        const QZDiagnosticFields expected =
            c.failure ? QZDiagnosticFields{{QStringLiteral("failure"),
                                            QZDiagnosticFieldValue::text(QLatin1String(c.failure))}}
                      : given;
        EXPECT_EQ(event.fields, expected);
    }
}

// An explicit level overrides the table's level: a completed icon change is recorded as degraded
// here. An event recorded with no operation and no fields has no operation identifier.
TEST(BerthixDiagnostics, RecordsThroughTheProcessRecorderWithALevelThatFollowsTheResult)
{
    auto sink = std::make_shared<QZRecordingDiagnosticSink>();
    // Installed for the rest of the test, so both record calls below land in `sink`, in call
    // order.
    QZScopedDiagnosticSink scope(sink);
    BerthixDiagnostics::record(BerthixAppEvent::iconChangeCompleted, QStringLiteral("OP"),
                               {{QStringLiteral("result"), QZDiagnosticFieldValue::text(QStringLiteral("pending"))}},
                               QZDiagnosticLevel::degraded);
    BerthixDiagnostics::record(BerthixAppEvent::saveFailed);
    const QList<QZDiagnosticEvent> events = sink->events();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).level, QZDiagnosticLevel::degraded);
    EXPECT_EQ(events.at(0).fields.value(QStringLiteral("result")).toText(), QStringLiteral("pending"));
    EXPECT_EQ(events.at(1).operationID, std::nullopt);
    EXPECT_EQ(events.at(1).name, QStringLiteral("save.failed"));
}

// A context made for an intent gets a UUID. withStopToken keeps that identifier but swaps the
// token. A default-constructed context has no identifier and no token.
TEST(BerthixOperationContext, ABoundIdentifierIsKeptAndAFreshOneMadeOnlyWhenNoneIsBound)
{
    std::stop_source source;
    const BerthixOperationContext intent = BerthixOperationContext::intent(source.get_token());
    ASSERT_TRUE(intent.operationID);
    EXPECT_FALSE(QUuid::fromString(*intent.operationID).isNull());
    EXPECT_EQ(intent.operationIDOrFresh(), *intent.operationID);

    std::stop_source childSource;
    const BerthixOperationContext child = intent.withStopToken(childSource.get_token());
    EXPECT_EQ(child.operationID, intent.operationID);
    // Stopping the parent's source does not reach the child, which holds only childSource's token.
    source.request_stop();
    EXPECT_TRUE(intent.isCancelled());
    EXPECT_FALSE(child.isCancelled());

    const BerthixOperationContext unbound;
    // Two calls on the same unbound context give different values, so a caller that needs one
    // stable identifier must keep the first result.
    EXPECT_NE(unbound.operationIDOrFresh(), unbound.operationIDOrFresh());
    EXPECT_FALSE(unbound.isCancelled());
}
