#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixApplication/IconManagement/BerthixIconAliasManaging.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinatorResults.h>
#include <BerthixApplication/IconManagement/BerthixIconPhysicalApplying.h>
#include <BerthixApplication/IconManagement/BerthixManagedIconRecord.h>
#include <BerthixDomain/CanonicalText.h>

struct BerthixGlobalIconConfig;

namespace BerthixApplication {

// What putting one journal record back came to.
enum class ManagedRecordRestoreOutcome {
    restored,
    // Someone else changed the icon since the product did; it is left as it is.
    preservedExternal,
    // The record's path leads to no application bundle (a damaged journal, or a bundle replaced since): nothing there
    // is touched, whatever the record says.
    skippedNoBundle,
    failed,
};

// What undoing a change that was begun and never recorded came to.
enum class UnrecordedChangeUndo {
    putBack,
    // Nothing to undo on the bundle, or it could not be put back.
    leftAsIs,
    // As ManagedRecordRestoreOutcome::skippedNoBundle.
    skippedNoBundle,
};

// The icon coordinator's bundle and alias work that runs whole inside one job of its serial "icon-mutation" lane.
// Holds only what never changes after construction, so a lane job keeps a copy of it and never the coordinator; it
// touches neither the journal nor the configuration.
class IconMutationTools
{
public:
    using IsSystemApp = std::function<bool(const QString &path)>;

    IconMutationTools(std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator,
                      std::shared_ptr<BerthixIconAliasManaging> aliasManager, IsSystemApp isSystemApp);

    BerthixIconPhysicalApplying &iconApplicator() const { return *m_iconApplicator; }
    BerthixIconAliasManaging &aliasManager() const { return *m_aliasManager; }
    bool isSystemApp(const QString &path) const { return m_isSystemApp(path); }

    // A new alias application carrying the icon, or none, with nothing left behind, when it cannot be made whole.
    std::optional<QString> applyPhysicalIconViaAlias(const QString &iconPath, const BerthixDockApp &app) const;
    // Puts the application back to what the configuration says of it.
    BerthixIconPhysicalMutationResult restorePhysicalStateSync(const BerthixDockApp &app,
                                                               const BerthixGlobalIconConfig &config) const;
    // Takes away what the configuration put on disk for the application; an alias application found on disk goes
    // whatever the configuration says.
    BerthixIconPhysicalMutationResult clearManagedPhysicalStateSync(const QString &bundleID,
                                                                    const std::optional<BerthixDockApp> &app,
                                                                    const BerthixGlobalIconConfig &config) const;
    // Whether someone else changed the application since the product last did, by the record's route: the alias
    // found now against the recorded one, or the bundle's fingerprint against the one last applied.
    bool isChangedExternally(const BerthixManagedIconRecord &record, BerthixManagedIconMutationRoute route) const;
    ManagedRecordRestoreOutcome restoreManagedRecordSync(const BerthixManagedIconRecord &record,
                                                         BerthixManagedIconMutationRoute route) const;
    // A change begun and never recorded (the run ended in between): the alias application it may have made goes, and
    // a bundle of its own that no longer shows its original gets it back, failures ignored.
    UnrecordedChangeUndo undoUnrecordedChangeSync(const BerthixManagedIconRecord &record) const;
    // How many of the applications had an alias application that is gone afterwards.
    int removeAliasAppsSync(const BerthixDomain::TextSet &bundleIDs) const;

private:
    // Removes the alias application of the bundle identifier; true when none is found afterwards.
    bool removeAliasAndConfirm(const QString &bundleID) const;

    std::shared_ptr<BerthixIconPhysicalApplying> m_iconApplicator;
    std::shared_ptr<BerthixIconAliasManaging> m_aliasManager;
    IsSystemApp m_isSystemApp;
};

} // namespace BerthixApplication
