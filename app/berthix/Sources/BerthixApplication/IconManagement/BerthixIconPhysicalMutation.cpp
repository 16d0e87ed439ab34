// The icon coordinator's core that touches bundles and alias applications: every call into the applicator or the
// alias manager is one job on the "icon-mutation" lane; the journal is written here, on the main thread, between
// those jobs, except in a whole change (changeIcon()), whose journal steps run inside its one job.

#include "BerthixIconCoordinator.h"

#include <exception>

#include <BerthixApplication/IconManagement/BerthixIconManagementSessionStore.h>
#include <BerthixApplication/IconManagement/IconMutationTools.h>
#include <BerthixApplication/IconManagement/JournalledIconChange.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>

using BerthixApplication::JournalledIconChange;
using PlatformAsync::CancellationError;

// Takes the current icon in one lane job, then journals it on the coroutine's own thread. The
// store keeps the first original it recorded, so a repeated call before a later change leaves that
// original as it was. A cancelled capture and a failing journal write both leave as exceptions for
// the caller to handle.
QCoro::Task<void> BerthixIconCoordinator::preparePhysicalMutation(BerthixDockApp app, std::stop_token token)
{
    // The coordinator holds itself alive across every suspension in these coroutines, since the
    // lane lambdas capture only the tools and the store, never this.
    const auto self = shared_from_this();
    QCoro::Task<BerthixIconPhysicalSnapshot> capturing =
        m_iconLane.perform([tools = m_tools, app] { return tools->iconApplicator().captureIcon(app); }, token);
    const BerthixIconPhysicalSnapshot original = co_await std::move(capturing);
    m_managementSessionStore->prepare(app, original);
}

QCoro::Task<BerthixIconCoordinator::IconChangeOutcome> BerthixIconCoordinator::changeIcon(BerthixPreparedIcon icon,
                                                                                          BerthixDockApp app,
                                                                                          std::stop_token token)
{
    const auto self = shared_from_this();
    // A stop is honoured only before the job is queued. The job itself gets an empty stop token,
    // so it cannot be cut off between its journal steps and the write to the bundle.
    if (token.stop_requested())
        co_return localizedStatusFor(std::make_exception_ptr(CancellationError()));
    QCoro::Task<JournalledIconChange> changing =
        m_iconLane.perform([tools = m_tools, journal = m_managementSessionStore, icon,
                            app] { return BerthixApplication::changeIconJournalled(*tools, *journal, icon, app); },
                           {});
    const JournalledIconChange change = co_await std::move(changing);
    // What the path leads to is no application, so the user is told none was found there.
    if (change.refusedNoBundle)
        co_return BerthixStatus::localized(QStringLiteral("style_batch.reset_app_missing"), {app.name()});
    // A failure to journal the original is returned as a bare status. A journal failure after the
    // change is wrapped as a failed apply result.
    if (change.preparationError)
        co_return localizedStatusFor(change.preparationError);
    if (change.journalError)
        co_return BerthixIconApplyResult::failed(localizedStatusFor(change.journalError));
    // On the direct route the icon is on the bundle itself, so any alias mapping and any pending
    // application for this bundle identifier are dropped from the configuration.
    if (change.route == BerthixManagedIconMutationRoute::direct) {
        m_configStore->clearGlobalAliasMapping(app.bundleID());
        m_configStore->clearGlobalPendingIconApplication(app.bundleID());
        co_return BerthixIconApplyResult::direct();
    }
    if (change.route == BerthixManagedIconMutationRoute::alias) {
        // On the alias route the outcome's alias path is dereferenced directly and stored as this
        // bundle's mapping.
        m_configStore->setGlobalAliasMapping(app.bundleID(), *change.aliasPath);
        m_configStore->clearGlobalPendingIconApplication(app.bundleID());
        co_return BerthixIconApplyResult::alias();
    }
    // Any other route means neither way took effect; the user is told the icon was put back.
    co_return BerthixIconApplyResult::failed(
        BerthixStatus::localized(QStringLiteral("icon.apply_failed_restored"), {app.name()}));
}

QCoro::Task<BerthixIconApplyResult> BerthixIconCoordinator::applyIconFile(QString iconPath, BerthixDockApp app,
                                                                          std::stop_token token)
{
    const auto self = shared_from_this();
    bool appliedDirectly = false;
    try {
        QCoro::Task<bool> applying = m_iconLane.perform(
            [tools = m_tools, iconPath, app] {
                // A system application never reaches the applicator. The && short-circuits to
                // false, and control falls through to the alias route.
                return !tools->isSystemApp(app.path()) && tools->iconApplicator().apply(iconPath, app);
            },
            token);
        appliedDirectly = co_await std::move(applying);
    } catch (const CancellationError &) {
        // The alias route is tried; with the task cancelled it fails at once.
    }

    if (appliedDirectly) {
        std::exception_ptr journalFailure;
        try {
            // The fingerprint is read only after a successful direct write, so a later comparison
            // can tell whether somebody else changed the icon. A failure to read it or to write
            // the record lands in journalFailure alike.
            QCoro::Task<std::optional<QString>> reading = m_iconLane.perform(
                [tools = m_tools, app] { return tools->iconApplicator().currentIconFingerprint(app); }, token);
            const std::optional<QString> fingerprint = co_await std::move(reading);
            m_managementSessionStore->markApplied(app.bundleID(), BerthixManagedIconMutationRoute::direct, fingerprint,
                                                  std::nullopt);
        } catch (const std::exception &) {
            journalFailure = std::current_exception();
        }
        if (journalFailure) {
            // The icon is written already: undoing it must not stop at the cancellation that cut the journal off.
            QCoro::Task<void> rollingBack = rollbackJournalFailure(app, std::nullopt, {});
            co_await std::move(rollingBack);
            co_return BerthixIconApplyResult::failed(localizedStatusFor(journalFailure));
        }
        // The icon now lives on the bundle, so an alias application left from an earlier alias
        // route is removed. A cancelled removal is left for later and does not change the result.
        m_configStore->clearGlobalAliasMapping(app.bundleID());
        m_configStore->clearGlobalPendingIconApplication(app.bundleID());
        QCoro::Task<void> removing = removeAliasApp(app.bundleID(), token);
        co_await std::move(removing);
        co_return BerthixIconApplyResult::direct();
    }

    std::optional<QString> aliasPath;
    try {
        QCoro::Task<std::optional<QString>> making = m_iconLane.perform(
            [tools = m_tools, iconPath, app] { return tools->applyPhysicalIconViaAlias(iconPath, app); }, token);
        aliasPath = co_await std::move(making);
    } catch (const CancellationError &) {
        // Fails below as a refused alias does.
    }
    // A refused or cancelled alias attempt still removes any alias application for this bundle, so
    // that none is left behind. Then it reports failure.
    if (!aliasPath) {
        QCoro::Task<void> removing = removeAliasApp(app.bundleID(), token);
        co_await std::move(removing);
        co_return BerthixIconApplyResult::failed(
            BerthixStatus::localized(QStringLiteral("icon.apply_failed_restored"), {app.name()}));
    }
    std::exception_ptr journalFailure;
    try {
        // The alias route records no fingerprint, only the alias application's path.
        m_managementSessionStore->markApplied(app.bundleID(), BerthixManagedIconMutationRoute::alias, std::nullopt,
                                              aliasPath);
    } catch (const std::exception &) {
        journalFailure = std::current_exception();
    }
    if (journalFailure) {
        // The rollback receives the alias path, so it can undo the alias application made just
        // before.
        QCoro::Task<void> rollingBack = rollbackJournalFailure(app, aliasPath, {});
        co_await std::move(rollingBack);
        co_return BerthixIconApplyResult::failed(localizedStatusFor(journalFailure));
    }
    m_configStore->setGlobalAliasMapping(app.bundleID(), *aliasPath);
    m_configStore->clearGlobalPendingIconApplication(app.bundleID());
    co_return BerthixIconApplyResult::alias();
}

// Only the direct route reads a fingerprint from the bundle. The alias route records an absent
// fingerprint next to the alias path. Lane cancellation and journal failures propagate to the
// caller.
QCoro::Task<void> BerthixIconCoordinator::markCurrentManagedState(BerthixDockApp app,
                                                                  BerthixManagedIconMutationRoute route,
                                                                  std::optional<QString> aliasPath,
                                                                  std::stop_token token)
{
    const auto self = shared_from_this();
    std::optional<QString> fingerprint;
    if (route == BerthixManagedIconMutationRoute::direct) {
        QCoro::Task<std::optional<QString>> reading = m_iconLane.perform(
            [tools = m_tools, app] { return tools->iconApplicator().currentIconFingerprint(app); }, token);
        fingerprint = co_await std::move(reading);
    }
    m_managementSessionStore->markApplied(app.bundleID(), route, fingerprint, aliasPath);
}

// Runs the synchronous undo as one lane job. Both callers pass an empty token, so only a
// cancellation raised by the lane itself reaches the catch.
QCoro::Task<void> BerthixIconCoordinator::rollbackJournalFailure(BerthixDockApp app, std::optional<QString> aliasPath,
                                                                 std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<void> undoing = m_iconLane.perform(
            [tools = m_tools, journal = m_managementSessionStore, app, aliasPath] {
                BerthixApplication::rollbackJournalFailureSync(*tools, *journal, app, aliasPath);
            },
            token);
        co_await std::move(undoing);
    } catch (const CancellationError &) {
        // The change stays; the caller reports the journal's failure all the same.
    }
}

QCoro::Task<BerthixIconPhysicalMutationResult> BerthixIconCoordinator::restorePhysicalState(
    BerthixDockApp app, BerthixGlobalIconConfig config, std::stop_token token)
{
    const auto self = shared_from_this();
    // The original is journalled, and the record marked as changing, before the bundle or an alias application is
    // touched: a run that ends mid-way has the change undone at the next start, where nothing else would own an alias
    // application made again here.
    std::exception_ptr journalFailure;
    try {
        QCoro::Task<void> preparing = preparePhysicalMutation(app, token);
        co_await std::move(preparing);
        m_managementSessionStore->markChanging(app.bundleID());
    } catch (const std::exception &) {
        journalFailure = std::current_exception();
    }
    // If the original could not be journalled, the function returns before any lane job, so the
    // bundle and alias applications stay untouched.
    if (journalFailure)
        co_return BerthixIconPhysicalMutationResult{false, false, localizedStatusFor(journalFailure)};
    BerthixIconPhysicalMutationResult result;
    try {
        QCoro::Task<BerthixIconPhysicalMutationResult> restoring = m_iconLane.perform(
            [tools = m_tools, app, config] { return tools->restorePhysicalStateSync(app, config); }, token);
        result = co_await std::move(restoring);
    } catch (const CancellationError &) {
        co_return BerthixIconPhysicalMutationResult{
            false, false, BerthixStatus::localized(QStringLiteral("coordinator.unexpected_failure"))};
    }
    if (!result.succeeded)
        co_return result;
    // The route is taken from the configuration. For example, a mapping from "com.x" to an alias
    // path journals the alias route with that path; no mapping journals the direct route with a
    // fresh fingerprint.
    const auto alias = config.aliasAppMappings.constFind(app.bundleID());
    const bool throughAlias = alias != config.aliasAppMappings.constEnd();
    QCoro::Task<void> recording = recordManagedState(
        app, throughAlias ? BerthixManagedIconMutationRoute::alias : BerthixManagedIconMutationRoute::direct,
        throughAlias ? std::optional<QString>(*alias) : std::nullopt, token);
    co_await std::move(recording);
    co_return result;
}

// Journal failures are swallowed here, so a restore that succeeded on disk is still reported as a
// success.
QCoro::Task<void> BerthixIconCoordinator::recordManagedState(BerthixDockApp app, BerthixManagedIconMutationRoute route,
                                                             std::optional<QString> aliasPath, std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<void> marking = markCurrentManagedState(app, route, aliasPath, token);
        co_await std::move(marking);
    } catch (const std::exception &) {
        // The journal keeps the original either way; a later restore compares against the older record.
    }
}

QCoro::Task<void> BerthixIconCoordinator::removeAliasApp(QString bundleID, std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<void> removing =
            m_iconLane.perform([tools = m_tools, bundleID] { tools->aliasManager().removeAliasApp(bundleID); }, token);
        co_await std::move(removing);
    } catch (const CancellationError &) {
        // Left for a later removal; the callers go on either way.
    }
}

// Reports the number from the synchronous removal, or 0 when the job is cancelled.
QCoro::Task<int> BerthixIconCoordinator::removeAliasApps(BerthixDomain::TextSet bundleIDs, std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<int> removing =
            m_iconLane.perform([tools = m_tools, bundleIDs] { return tools->removeAliasAppsSync(bundleIDs); }, token);
        co_return co_await std::move(removing);
    } catch (const CancellationError &) {
        co_return 0;
    }
}

QCoro::Task<bool> BerthixIconCoordinator::refreshIconRegistration(QList<BerthixDockApp> apps, std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<bool> refreshing = m_iconLane.perform(
            [tools = m_tools, apps] { return tools->iconApplicator().refreshIconRegistration(apps); }, token);
        co_return co_await std::move(refreshing);
    } catch (const CancellationError &) {
        co_return false;
    }
}

QCoro::Task<bool> BerthixIconCoordinator::clearPhysicalIcon(BerthixDockApp app, std::stop_token token)
{
    const auto self = shared_from_this();
    bool cleared = false;
    try {
        QCoro::Task<bool> clearing =
            m_iconLane.perform([tools = m_tools, app] { return tools->iconApplicator().clearIcon(app); }, token);
        cleared = co_await std::move(clearing);
    } catch (const CancellationError &) {
        co_return false;
    }
    // The icon resolver's cache is invalidated only when the applicator reports the icon cleared.
    if (cleared)
        BerthixIconResolver::invalidate();
    co_return cleared;
}
