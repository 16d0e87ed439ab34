/*
 * Writes warnings for misused continuations and for exceptions that ended a spawned task.
 */
#include "Reporting.h"

#include <PlatformAsync/CancellationError.h>

namespace PlatformAsync::detail {

Q_LOGGING_CATEGORY(asyncCategory, "berthix.async")

void reportContinuationMisuse(const QString &label, const char *what)
{
    qCWarning(asyncCategory).noquote() << "continuation" << label << what;
}

void reportUncaughtError(const std::exception_ptr &error)
{
    try {
        // Rethrowing the stored exception lets the catch clauses below sort it by type.
        std::rethrow_exception(error);
    } catch (const CancellationError &) {
    } catch (const std::exception &exception) {
        qCWarning(asyncCategory) << "task ended with an uncaught exception:" << exception.what();
    } catch (...) {
        qCWarning(asyncCategory) << "task ended with an uncaught exception of unknown type";
    }
}

} // namespace PlatformAsync::detail
