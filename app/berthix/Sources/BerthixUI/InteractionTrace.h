#pragma once

#include <QtCore/QString>

// One-line traces of what the user did in the dock editor, for the diagnostic logs: the course of a drag and of a
// removal. Every call records; there is no switch that silences it.
namespace BerthixInteractionTrace {

// Recorded synchronously at the trace level, category "berthix.interaction", name "trace", field "detail".
void record(const QString &message);

} // namespace BerthixInteractionTrace
