/*
 * Builds the restore error's message once, at construction, while keeping the failed application's
 * name and the partial restore result it carries.
 */
#include "BerthixIconCoordinatorResults.h"

BerthixIconSessionRestoreError::BerthixIconSessionRestoreError(QString appName,
                                                               BerthixIconSessionRestoreResult restoredBefore)
    : m_appName(std::move(appName))
    , m_restoredBefore(std::move(restoredBefore))
    , m_what(QStringLiteral("the icon of %1 could not be restored").arg(m_appName).toUtf8())
{
}
