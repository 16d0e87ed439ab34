#pragma once

#include <QString>

#include <exception>
#include <optional>

#include <BerthixApplication/IconManagement/BerthixManagedIconRecord.h>
#include <BerthixSystem/Icons/BerthixPreparedIcon.h>

class BerthixDockApp;
class BerthixIconManagementSessionStore;

namespace BerthixApplication {

class IconMutationTools;

// What one journalled icon change came to.
struct JournalledIconChange
{
    // The original could not be journalled; nothing was changed.
    std::exception_ptr preparationError;
    // The journal refused the route; the change was taken back as far as the journal's original allows.
    std::exception_ptr journalError;
    // The application's path leads to no application bundle (or no longer did when the icon was to go on): nothing
    // was changed, and the reason is in the log.
    bool refusedNoBundle = false;
    // How the icon went on; absent when neither route took it, and then no alias application is left.
    std::optional<BerthixManagedIconMutationRoute> route;
    std::optional<QString> aliasPath;
};

// The whole change of one application's icon, run as one job of the icon lane so that it costs one hand-off to the
// lane and back instead of one per step: the icon the application shows is journalled as its original (the first
// of the session stays), the icon goes on the bundle itself where it may be written and else on an alias
// application, and the route it took is journalled. Each journal step rewrites the whole file under the journal's
// lock before the step after it runs, exactly as from the main thread: a change is on disk in the journal before it
// is made on the bundle. The configuration is the caller's, once the job is back.
JournalledIconChange changeIconJournalled(const IconMutationTools &tools, BerthixIconManagementSessionStore &journal,
                                          const BerthixPreparedIcon &icon, const BerthixDockApp &app);

// After the journal refused to record a change: the new alias application goes, or, without one, the bundle gets
// its journalled original back. Without a record (or a readable journal) the change stays. Failures are ignored.
void rollbackJournalFailureSync(const IconMutationTools &tools, const BerthixIconManagementSessionStore &journal,
                                const BerthixDockApp &app, const std::optional<QString> &aliasPath);

} // namespace BerthixApplication
