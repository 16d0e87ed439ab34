#include "JournalledIconChange.h"

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/IconMutationTools.h>
#include <BerthixDomain/DockApp.h>

namespace BerthixApplication {

namespace {

// The route's journal entry; a refusal takes the change back and is the answer.
JournalledIconChange journalRoute(const IconMutationTools &tools, BerthixIconManagementSessionStore &journal,
                                  const BerthixDockApp &app, BerthixManagedIconMutationRoute route,
                                  const std::optional<QString> &fingerprint, const std::optional<QString> &aliasPath)
{
    JournalledIconChange change;
    try {
        journal.markApplied(app.bundleID(), route, fingerprint, aliasPath);
    } catch (const std::exception &) {
        change.journalError = std::current_exception();
        rollbackJournalFailureSync(tools, journal, app, aliasPath);
        return change;
    }
    change.route = route;
    change.aliasPath = aliasPath;
    return change;
}

} // namespace

JournalledIconChange changeIconJournalled(const IconMutationTools &tools, BerthixIconManagementSessionStore &journal,
                                          const BerthixPreparedIcon &icon, const BerthixDockApp &app)
{
    BerthixIconPhysicalApplying &applicator = tools.iconApplicator();
    JournalledIconChange refused;
    refused.refusedNoBundle = true;
    // Checked first so that a path that is no bundle leaves no journal record and no alias application either.
    if (!applicator.acceptsCustomIcon(app))
        return refused;
    try {
        journal.prepare(app, applicator.capturePrepared(icon, app));
    } catch (const std::exception &) {
        JournalledIconChange failed;
        failed.preparationError = std::current_exception();
        return failed;
    }

    if (!tools.isSystemApp(app.path())) {
        if (applicator.applyPrepared(icon, app)) {
            JournalledIconChange change = journalRoute(tools, journal, app, BerthixManagedIconMutationRoute::direct,
                                                       applicator.fingerprintAfterApplying(icon, app), std::nullopt);
            // An alias application of an earlier alias route goes once the bundle carries the icon itself.
            if (change.route)
                tools.aliasManager().removeAliasApp(app.bundleID());
            return change;
        }
        // The bundle was swapped for another folder since the check: that one is the user's, and no alias stands in
        // for it. The journal's record without a route is left to the restore, which skips it the same way.
        if (!applicator.acceptsCustomIcon(app))
            return refused;
    }

    const std::optional<QString> aliasPath = tools.applyPhysicalIconViaAlias(icon.iconPath, app);
    if (!aliasPath) {
        tools.aliasManager().removeAliasApp(app.bundleID());
        return {};
    }
    // The bundle itself was not changed, so there is no fingerprint to keep.
    return journalRoute(tools, journal, app, BerthixManagedIconMutationRoute::alias, std::nullopt, aliasPath);
}

void rollbackJournalFailureSync(const IconMutationTools &tools, const BerthixIconManagementSessionStore &journal,
                                const BerthixDockApp &app, const std::optional<QString> &aliasPath)
{
    std::optional<BerthixManagedIconRecord> record;
    try {
        for (const BerthixManagedIconRecord &candidate : journal.records()) {
            if (candidate.bundleID == app.bundleID()) {
                record = candidate;
                break;
            }
        }
    } catch (const std::exception &) {
        return; // without the journal there is no original to put back
    }
    if (!record)
        return;
    if (aliasPath)
        tools.aliasManager().removeAliasApp(app.bundleID());
    else
        tools.iconApplicator().restoreIcon(record->original, app);
}

} // namespace BerthixApplication
