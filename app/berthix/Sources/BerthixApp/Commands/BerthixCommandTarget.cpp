/*
 * Decides whether a menu action may be chosen, asking the target for its update flags and
 * availability at call time. Because checkForUpdates is tested before the usage block, the block
 * never disables it; it follows only the can-check flag.
 */
#include "BerthixCommandTarget.h"

namespace BerthixMenuValidation {

bool isEnabled(BerthixMenuAction action, const BerthixCommandTarget &target)
{
    const std::optional<BerthixUpdateFlags> updates = target.updateFlags();
    if (action == BerthixMenuAction::checkForUpdates)
        return updates && updates->canCheck;
    if (updates && updates->isUsageBlocked)
        return action == BerthixMenuAction::quit;
    if (target.commandAvailability())
        return true;
    return action == BerthixMenuAction::openSettings || action == BerthixMenuAction::quit;
}

} // namespace BerthixMenuValidation
