/*
 * Default bodies for the applicator's optional calls, so a subclass need only implement the pure
 * ones: an empty snapshot, no fingerprint, restore and acceptance reported as success, and a
 * prepared change that holds just the icon path. The three prepared calls dispatch virtually to
 * captureIcon(), apply() and currentIconFingerprint(), so a subclass that overrides those also
 * changes what a prepared change does.
 */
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

bool BerthixIconPhysicalApplying::acceptsCustomIcon(const BerthixDockApp &)
{
    return true;
}

BerthixPreparedIcon BerthixIconPhysicalApplying::prepareIcon(const QString &iconPath, const BerthixDockApp &)
{
    return BerthixPreparedIcon::unprepared(iconPath);
}

BerthixIconPhysicalSnapshot BerthixIconPhysicalApplying::capturePrepared(const BerthixPreparedIcon &,
                                                                         const BerthixDockApp &app)
{
    return captureIcon(app);
}

bool BerthixIconPhysicalApplying::applyPrepared(const BerthixPreparedIcon &icon, const BerthixDockApp &app)
{
    return apply(icon.iconPath, app);
}

std::optional<QString> BerthixIconPhysicalApplying::fingerprintAfterApplying(const BerthixPreparedIcon &,
                                                                             const BerthixDockApp &app)
{
    return currentIconFingerprint(app);
}
