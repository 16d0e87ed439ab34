/*
 * Holds the fixed wording of every application event in one table indexed by the enum's value, and
 * builds and records diagnostic events from it. definition() looks a row up, makeEvent() combines
 * it with the caller's operation ID, fields and optional level, and record() passes the result to
 * the process-wide recorder.
 */
#include "BerthixAppEvent.h"

#include <BaseLogging/QZDiagnosticRecorder.h>

#include <array>

namespace BerthixDiagnostics {

namespace {

using L = QLatin1String;
// Short aliases so each table row fits on one line.
constexpr QZDiagnosticLevel progress = QZDiagnosticLevel::progress;
constexpr QZDiagnosticLevel degraded = QZDiagnosticLevel::degraded;
constexpr QZDiagnosticLevel failure = QZDiagnosticLevel::failure;

// The categories, one per area, shared by the rows below.
const L lifecycle("berthix.lifecycle");
const L intent("berthix.intent");
const L dock("berthix.dock");
const L profile("berthix.profile");
const L restore("berthix.restore");
const L maintenance("berthix.maintenance");
const L icon("berthix.icon");

// In the order of BerthixAppEvent.
const std::array definitions{
    EventDefinition{progress, lifecycle, L("start.started"), std::nullopt},
    EventDefinition{progress, lifecycle, L("start.completed"), std::nullopt},
    EventDefinition{progress, lifecycle, L("stop.started"), std::nullopt},
    EventDefinition{progress, lifecycle, L("stop.completed"), std::nullopt},
    EventDefinition{progress, lifecycle, L("window.reopened"), std::nullopt},
    EventDefinition{progress, intent, L("received"), std::nullopt},
    EventDefinition{progress, intent, L("completed"), std::nullopt},
    EventDefinition{progress, dock, L("activation.started"), std::nullopt},
    EventDefinition{progress, dock, L("activation.completed"), std::nullopt},
    EventDefinition{failure, dock, L("activation.failed"), L("dock_activation_failed")},
    EventDefinition{progress, dock, L("sync.started"), std::nullopt},
    EventDefinition{progress, dock, L("sync.completed"), std::nullopt},
    EventDefinition{failure, dock, L("sync.failed"), L("dock_sync_failed")},
    EventDefinition{degraded, dock, L("observed_refresh.failed"), L("dock_read_failed")},
    EventDefinition{failure, profile, L("scheduled_sync.failed"), L("scheduler_failed")},
    EventDefinition{failure, profile, L("final_persist.failed"), L("database_write_failed")},
    EventDefinition{failure, profile, L("save.failed"), L("database_write_failed")},
    EventDefinition{failure, profile, L("flush.failed"), L("database_write_failed")},
    EventDefinition{progress, restore, L("termination.started"), std::nullopt},
    EventDefinition{progress, restore, L("termination.completed"), std::nullopt},
    EventDefinition{failure, restore, L("termination.failed"), L("restore_or_verification_failed")},
    EventDefinition{progress, maintenance, L("development_artifacts.removed"), std::nullopt},
    EventDefinition{degraded, maintenance, L("development_artifacts.failed"), L("cleanup_failed")},
    EventDefinition{progress, icon, L("change.started"), std::nullopt},
    EventDefinition{progress, icon, L("change.completed"), std::nullopt},
    EventDefinition{failure, icon, L("change.failed"), L("application_not_found")},
    EventDefinition{progress, icon, L("reset.started"), std::nullopt},
    EventDefinition{progress, icon, L("reset.completed"), std::nullopt},
    EventDefinition{progress, icon, L("batch.completed"), std::nullopt},
    EventDefinition{failure, icon, L("alias_repair.failed"), L("alias_repair_failed")},
    EventDefinition{degraded, icon, L("registration.stale"), std::nullopt},
    EventDefinition{failure, restore, L("termination.left_unrestored"), std::nullopt},
    EventDefinition{degraded, profile, L("final_persist.skipped"), std::nullopt},
};
// Catches a row count that differs from the enum's, though not rows in the wrong order; it assumes
// `finalPersistSkipped` stays the last enumerator.
static_assert(definitions.size() == static_cast<std::size_t>(BerthixAppEvent::finalPersistSkipped) + 1,
              "every event has its row");

} // namespace

const EventDefinition &definition(BerthixAppEvent event)
{
    // at() throws std::out_of_range for a value cast from outside the enum instead of reading past
    // the table.
    return definitions.at(static_cast<std::size_t>(event));
}

QZDiagnosticEvent makeEvent(BerthixAppEvent event, std::optional<QString> operationID, QZDiagnosticFields fields,
                            std::optional<QZDiagnosticLevel> level)
{
    const EventDefinition &row = definition(event);
    QZDiagnosticEvent made;
    // For example, iconChangeCompleted recorded with a degraded level yields a degraded event in
    // category berthix.icon named change.completed.
    made.level = level.value_or(row.level);
    made.category = row.category;
    made.name = row.name;
    made.operationID = std::move(operationID);
    // For a failure row the caller's fields are dropped, not merged: the event carries only the
    // "failure" field with the row's code, e.g. syncFailed gets failure = dock_sync_failed.
    if (row.failure) {
        made.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(*row.failure));
    } else {
        made.fields = std::move(fields);
    }
    return made;
}

void record(BerthixAppEvent event, std::optional<QString> operationID, QZDiagnosticFields fields,
            std::optional<QZDiagnosticLevel> level)
{
    // The recorder is fetched on every call, so a replaced recorder takes effect from the next
    // event.
    QZDiagnosticRuntime::recorder().record(makeEvent(event, std::move(operationID), std::move(fields), level));
}

} // namespace BerthixDiagnostics
