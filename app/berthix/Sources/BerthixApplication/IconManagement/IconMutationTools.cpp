/*
 * Carries out the icon coordinator's disk work through the shared applicator and alias manager.
 * What to write, restore or remove is decided from the configuration's custom icons, alias
 * mappings and pending applications, or from a journal record's route. The answer comes back as a
 * mutation result, an outcome enum or a count. Where success hinges on an alias going, a second
 * aliasPath lookup confirms it, since removeAliasApp reports nothing.
 */
#include "IconMutationTools.h"

#include <BerthixDomain/GlobalIconConfig.h>

namespace BerthixApplication {

namespace {

BerthixStatus statusNamingApp(const char *key, const BerthixDockApp &app)
{
    return BerthixStatus::localized(QString::fromLatin1(key), {app.name()});
}

BerthixIconPhysicalMutationResult failure(BerthixStatus status)
{
    return {false, false, std::move(status)};
}

// Success carries no status; the flag says whether the change needs the Dock restarted, and every
// success in restorePhysicalStateSync passes true.
BerthixIconPhysicalMutationResult success(bool requiresDockRestart)
{
    return {true, requiresDockRestart, std::nullopt};
}

} // namespace

IconMutationTools::IconMutationTools(std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator,
                                     std::shared_ptr<BerthixIconAliasManaging> aliasManager, IsSystemApp isSystemApp)
    : m_iconApplicator(std::move(iconApplicator))
    , m_aliasManager(std::move(aliasManager))
    , m_isSystemApp(std::move(isSystemApp))
{
}

std::optional<QString> IconMutationTools::applyPhysicalIconViaAlias(const QString &iconPath,
                                                                    const BerthixDockApp &app) const
{
    const std::optional<QString> aliasPath = m_aliasManager->createAliasApp(app.bundleID(), app.path(), app.name());
    if (aliasPath && m_aliasManager->setAliasIcon(*aliasPath, iconPath))
        return aliasPath;
    // This is also reached when creation failed, so a half-made alias is removed; a made alias
    // whose icon could not be set goes the same way.
    m_aliasManager->removeAliasApp(app.bundleID());
    return std::nullopt;
}

BerthixIconPhysicalMutationResult IconMutationTools::restorePhysicalStateSync(
    const BerthixDockApp &app, const BerthixGlobalIconConfig &config) const
{
    const BerthixDomain::CanonicalText key(app.bundleID());
    const auto iconPath = config.customIcons.constFind(key);
    const bool hasAlias = config.aliasAppMappings.contains(key);
    const bool pending = config.pendingIconApplications.contains(key);
    const BerthixIconPhysicalMutationResult failed = failure(statusNamingApp("icon.restore_original_app_failed", app));

    // Any alias goes first on every path: the alias branch below makes a fresh one, and the other
    // branches must not leave one behind.
    m_aliasManager->removeAliasApp(app.bundleID());
    // Example: an entry in pendingIconApplications leads to clearIcon, or to plain success for a
    // system application, even when customIcons holds a path for the application.
    if (pending || iconPath == config.customIcons.constEnd()) {
        // Nothing of the configuration is on disk for this application.
        if (m_isSystemApp(app.path()))
            return success(true);
        return m_iconApplicator->clearIcon(app) ? success(true) : failed;
    }
    if (hasAlias)
        return applyPhysicalIconViaAlias(*iconPath, app) ? success(true) : failed;
    // A system application's bundle is never written.
    if (m_isSystemApp(app.path()))
        return failed;
    return m_iconApplicator->apply(*iconPath, app) ? success(true) : failed;
}

BerthixIconPhysicalMutationResult IconMutationTools::clearManagedPhysicalStateSync(
    const QString &bundleID, const std::optional<BerthixDockApp> &app, const BerthixGlobalIconConfig &config) const
{
    const BerthixDomain::CanonicalText key(bundleID);
    const bool hasAlias = config.aliasAppMappings.contains(key);
    const bool pending = config.pendingIconApplications.contains(key);
    const bool hasIcon = config.customIcons.contains(key);
    // Only an icon the configuration put on the bundle itself is taken off it.
    const bool clearsBundleIcon = hasIcon && !pending && !hasAlias;

    // Removal is attempted only when an alias is found; if it is still there afterwards, the whole
    // call fails before any bundle is touched.
    if (m_aliasManager->aliasPath(bundleID) && !removeAliasAndConfirm(bundleID))
        return failure(BerthixStatus::localized(QStringLiteral("icon.restore_system_failed")));
    if (!clearsBundleIcon)
        return success(hasAlias);
    // Without an application, or for a system application, the bundle is left as it is and no
    // restart is needed.
    if (!app || m_isSystemApp(app->path()))
        return success(false);
    if (!m_iconApplicator->clearIcon(*app))
        return failure(statusNamingApp("icon.restore_system_app_failed", *app));
    return success(true);
}

bool IconMutationTools::isChangedExternally(const BerthixManagedIconRecord &record,
                                            BerthixManagedIconMutationRoute route) const
{
    switch (route) {
    case BerthixManagedIconMutationRoute::alias:
        return m_aliasManager->aliasPath(record.bundleID) != record.aliasPath;
    case BerthixManagedIconMutationRoute::direct:
        return m_iconApplicator->currentIconFingerprint(record.app()) != record.lastAppliedFingerprint;
    }
    // Reached only for a route value outside the two cases; it counts as changed, so
    // restoreManagedRecordSync preserves it.
    return true;
}

ManagedRecordRestoreOutcome IconMutationTools::restoreManagedRecordSync(const BerthixManagedIconRecord &record,
                                                                        BerthixManagedIconMutationRoute route) const
{
    // An alias application lies in the product's own folder, so only the direct route touches the recorded path.
    if (route == BerthixManagedIconMutationRoute::direct && !m_iconApplicator->acceptsCustomIcon(record.app()))
        return ManagedRecordRestoreOutcome::skippedNoBundle;
    // Checked before any write, so an icon someone else set is never overwritten with the
    // journal's original.
    if (isChangedExternally(record, route))
        return ManagedRecordRestoreOutcome::preservedExternal;
    bool restored = false;
    switch (route) {
    case BerthixManagedIconMutationRoute::alias:
        restored = removeAliasAndConfirm(record.bundleID);
        break;
    case BerthixManagedIconMutationRoute::direct:
        restored = m_iconApplicator->restoreIcon(record.original, record.app());
        break;
    }
    return restored ? ManagedRecordRestoreOutcome::restored : ManagedRecordRestoreOutcome::failed;
}

UnrecordedChangeUndo IconMutationTools::undoUnrecordedChangeSync(const BerthixManagedIconRecord &record) const
{
    // This runs before every other check, so the alias goes even when the bundle is left alone.
    m_aliasManager->removeAliasApp(record.bundleID);
    const BerthixDockApp app = record.app();
    // A system application's bundle is never written.
    if (m_isSystemApp(app.path()))
        return UnrecordedChangeUndo::leftAsIs;
    if (!m_iconApplicator->acceptsCustomIcon(app))
        return UnrecordedChangeUndo::skippedNoBundle;
    // Example: when the bundle already shows the original's fingerprint, restoreIcon is not called
    // at all; a failed restore gives the same leftAsIs.
    if (m_iconApplicator->currentIconFingerprint(app) == record.original.fingerprint
        || !m_iconApplicator->restoreIcon(record.original, app))
        return UnrecordedChangeUndo::leftAsIs;
    return UnrecordedChangeUndo::putBack;
}

int IconMutationTools::removeAliasAppsSync(const BerthixDomain::TextSet &bundleIDs) const
{
    int removed = 0;
    for (const BerthixDomain::CanonicalText &bundleID : bundleIDs) {
        if (m_aliasManager->aliasPath(bundleID.text()) && removeAliasAndConfirm(bundleID.text()))
            ++removed;
    }
    return removed;
}

bool IconMutationTools::removeAliasAndConfirm(const QString &bundleID) const
{
    m_aliasManager->removeAliasApp(bundleID);
    return !m_aliasManager->aliasPath(bundleID);
}

} // namespace BerthixApplication
