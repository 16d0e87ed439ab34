/*
 * Wraps the message as one trace-level diagnostic event and hands it to the runtime's shared
 * recorder.
 */
#include "InteractionTrace.h"

#include <BaseLogging/QZDiagnosticRecorder.h>

void BerthixInteractionTrace::record(const QString &message)
{
    QZDiagnosticEvent event;
    event.level = QZDiagnosticLevel::trace;
    event.category = QStringLiteral("berthix.interaction");
    event.name = QStringLiteral("trace");
    event.fields.insert(QStringLiteral("detail"), QZDiagnosticFieldValue::text(message));
    QZDiagnosticRuntime::recorder().record(event);
}
