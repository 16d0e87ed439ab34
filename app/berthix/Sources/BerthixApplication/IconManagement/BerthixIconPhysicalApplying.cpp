#include "BerthixIconPhysicalApplying.h"

BerthixIconPhysicalSnapshot BerthixIconPhysicalApplying::captureIcon(const BerthixDockApp &)
{
    return {};
}

std::optional<QString> BerthixIconPhysicalApplying::currentIconFingerprint(const BerthixDockApp &)
{
    return std::nullopt;
}

bool BerthixIconPhysicalApplying::restoreIcon(const BerthixIconPhysicalSnapshot &, const BerthixDockApp &)
{
    return true;
}
