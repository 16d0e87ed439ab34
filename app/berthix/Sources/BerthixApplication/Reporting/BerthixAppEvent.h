#pragma once

#include <BaseLogging/QZDiagnosticEvent.h>

#include <QLatin1String>

#include <optional>

// Every diagnostic event the application layer records. The words of each (level, category, name and, for a
// failure, its one fixed code) live in one table, so callers name the event and give only what varies.
enum class BerthixAppEvent {
    startStarted,
    startCompleted,
    stopStarted,
    stopCompleted,
    windowReopened,
    intentReceived,
    intentCompleted,
    activationStarted,
    activationCompleted,
    activationFailed,
    syncStarted,
    syncCompleted,
    syncFailed,
    observedRefreshFailed,
    scheduledSyncFailed,
    finalPersistFailed,
    saveFailed,
    flushFailed,
    terminationStarted,
    terminationCompleted,
    terminationFailed,
    developmentArtifactsRemoved,
    developmentArtifactsFailed,
    iconChangeStarted,
    iconChangeCompleted,
    iconChangeFailed,
    iconResetStarted,
    iconResetCompleted,
    iconBatchCompleted,
    aliasRepairFailed,
    registrationStale,
    terminationLeftUnrestored,
    finalPersistSkipped,
};

namespace BerthixDiagnostics {

struct EventDefinition
{
    QZDiagnosticLevel level;
    QLatin1String category;
    QLatin1String name;
    // The code of the one "failure" field that a failure event carries; none for every other event.
    std::optional<QLatin1String> failure;
};

const EventDefinition &definition(BerthixAppEvent event);

// The event dated now. A failure event gets its "failure" field and nothing else; `level` replaces the table's
// level for the events whose level follows their result (an icon change's completion, a batch that stays open).
QZDiagnosticEvent makeEvent(BerthixAppEvent event, std::optional<QString> operationID = std::nullopt,
                            QZDiagnosticFields fields = {}, std::optional<QZDiagnosticLevel> level = std::nullopt);

// Records through the process-wide recorder, as taken at this moment.
void record(BerthixAppEvent event, std::optional<QString> operationID = std::nullopt, QZDiagnosticFields fields = {},
            std::optional<QZDiagnosticLevel> level = std::nullopt);

} // namespace BerthixDiagnostics
