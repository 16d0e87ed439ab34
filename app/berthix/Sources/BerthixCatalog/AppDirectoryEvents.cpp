/*
 * Builds monitor events: either a list of changed folders, or a full-reconciliation marker that
 * carries no folders.
 */
#include "AppDirectoryEvents.h"

BerthixAppDirectoryMonitorEvent BerthixAppDirectoryMonitorEvent::rootsChanged(QStringList roots)
{
    return BerthixAppDirectoryMonitorEvent(false, std::move(roots));
}

BerthixAppDirectoryMonitorEvent BerthixAppDirectoryMonitorEvent::fullReconciliationRequired()
{
    return BerthixAppDirectoryMonitorEvent(true, {});
}
