/*
 * Maps each coordinator error case to a fixed message for what().
 */
#include "BerthixAppCoordinatorError.h"

const char *BerthixAppCoordinatorError::what() const noexcept
{
    switch (m_case) {
    case Case::emptyProfile:
        return "the layout to synchronise holds no application";
    case Case::dockVerificationFailed:
        return "the Dock read back differs from what was written";
    }
    // Reached only when m_case holds a value outside both cases.
    return "coordinator error";
}
