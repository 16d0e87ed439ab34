/*
 * Gives each case a fixed what() text made of the class name and the case name; any other value
 * gets the bare class name.
 */
#include "BerthixDockSyncEngineError.h"

const char *BerthixDockSyncEngineError::what() const noexcept
{
    switch (m_case) {
    case Case::missingManagementSession:
        return "BerthixDockSyncEngineError.missingManagementSession";
    case Case::sessionAlreadyRestored:
        return "BerthixDockSyncEngineError.sessionAlreadyRestored";
    }
    return "BerthixDockSyncEngineError";
}
