#pragma once

#include <QString>

// The system log, for failures of the host that happen where its own diagnostics cannot take them (the log store
// itself failing): one error entry under the application's identifier, category "diagnostic".
namespace BerthixFallbackLog {

void error(const QString &message);

} // namespace BerthixFallbackLog
