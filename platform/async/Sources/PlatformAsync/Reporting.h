#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

namespace PlatformAsync::detail {

Q_DECLARE_LOGGING_CATEGORY(asyncCategory)

// Misuse of a continuation (resumed twice, dropped unresumed) is a bug in the caller; it is reported, never fatal.
void reportContinuationMisuse(const QString &label, const char *what);

// An exception that ended a spawned task; cancellation is the normal way for a task to end early and is not reported.
void reportUncaughtError(const std::exception_ptr &error);

} // namespace PlatformAsync::detail
