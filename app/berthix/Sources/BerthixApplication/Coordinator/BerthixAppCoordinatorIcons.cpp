/*
 * Re-applies the user's configured custom icons to applications and keeps their alias mappings and
 * pending icon applications in order, syncing the Dock layout afterwards. The set of applications
 * it works on combines installed apps, apps observed in the Dock and apps configured in any
 * profile. reapplyConfiguredIcons builds a sorted work list, prepares the entries ahead of time
 * through RunAhead, then applies them one at a time, waiting on any open quit question and
 * checking the configuration again before each change. Applications not yet found wait in
 * m_iconsAwaitingCatalog until reapplyIconsFoundByCatalog runs after the catalog is rendered. Each
 * coroutine holds a strong or weak reference to the coordinator across its suspensions.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/IconManagement/RunAhead.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/DockGroupState.h>
#include <BerthixDomain/IconStyle.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>

#include <QFileInfo>

#include <algorithm>

namespace {

// One configured icon that the start-up puts back: as it is, or rendered again in the style where it is stale.
struct ConfiguredIconWork
{
    // The application as resolved from the known apps when the run began.
    BerthixDockApp app;
    // The path as read from customIcons; stillConfigured compares against it to detect a later
    // change.
    QString configuredPath;
    // True only when an active style is set, the icon is not manual, and the path is a style-cache
    // file the engine says must be regenerated.
    bool stale = false;
};

// Everything of a configured icon's re-application that can run ahead of its turn on the icon lane: a stale icon's
// render, and the decoding and encoding of the change. None when a stale icon cannot be rendered.
QCoro::Task<std::optional<BerthixPreparedIcon>> prepareConfiguredIcon(
    std::shared_ptr<BerthixIconCoordinator> icons, std::shared_ptr<BerthixIconStyleEngine> engine, QZAppWorkLane cpu,
    std::optional<BerthixIconStyleID> style, QString cacheDirectory, ConfiguredIconWork work, std::stop_token token)
{
    // A non-stale entry is prepared from its configured file as it is; a stale one switches to the
    // newly rendered path.
    QString path = work.configuredPath;
    if (work.stale) {
        std::optional<QString> rendered;
        try {
            // Dereferencing `style` is sound here because stale is only set when a style is
            // present. Any exception while capturing or rendering is treated like a failed render,
            // so the entry yields nullopt and the caller skips it.
            QCoro::Task<std::optional<QByteArray>> capturing = icons->styleSourceIconData(work.app, token);
            const std::optional<QByteArray> source = co_await std::move(capturing);
            QCoro::Task<std::optional<QString>> rendering =
                cpu.perform([engine, style, app = work.app, source,
                             cacheDirectory] { return engine->render(*style, app, source, cacheDirectory); },
                            token);
            rendered = co_await std::move(rendering);
        } catch (const std::exception &) {
            rendered.reset();
        }
        if (!rendered)
            co_return std::nullopt;
        path = *rendered;
    }
    // Exceptions from preparing the change are not caught here; they reach whoever takes this
    // entry from RunAhead.
    QCoro::Task<BerthixPreparedIcon> preparing = icons->prepareIconChange(path, work.app, token);
    co_return co_await std::move(preparing);
}

// Whether the configuration in force still asks for the entry as the run read it: a reset, another icon, an
// exclusion from the style or a new style since the run began make the entry's change wrong.
bool stillConfigured(const BerthixGlobalIconConfig &now, const BerthixGlobalIconConfig &read,
                     const ConfiguredIconWork &work)
{
    // A removed icon, a different path or an exclusion rejects every entry. A style change rejects
    // only stale entries. For example, if the run read style A and style B is now active, a stale
    // entry returns false while a non-stale one still returns true.
    const QString bundleID = work.app.bundleID();
    const auto icon = now.customIcons.constFind(bundleID);
    if (icon == now.customIcons.cend() || icon.value() != work.configuredPath
        || now.styleExcludedBundleIDs.contains(bundleID))
        return false;
    return !work.stale || (now.activeStyle == read.activeStyle && !now.manualCustomIcons.contains(bundleID));
}

// Keeps only the layout items that are applications, in layout order.
QList<BerthixDockApp> appsOf(const QList<BerthixDockLayoutItem> &items)
{
    QList<BerthixDockApp> result;
    for (const BerthixDockLayoutItem &item : items) {
        if (const std::optional<BerthixDockApp> app = item.asDockApp())
            result.append(*app);
    }
    return result;
}

} // namespace

// Walks profileOrder and skips names with no matching profile. It resolves each profile's layout
// against the installed apps, then lets uniqueApps drop applications that appear in several
// profiles.
QList<BerthixDockApp> BerthixAppCoordinator::configuredDockAppsAcrossProfiles() const
{
    assertOnOwnerThread();
    const BerthixDockState state = m_adapters.configStore->state();
    QList<BerthixDockApp> apps;
    for (const QString &name : state.config.profileOrder) {
        const auto profile = state.config.profiles.constFind(name);
        if (profile == state.config.profiles.cend())
            continue;
        apps += appsOf(BerthixDockLayoutEditor::resolvedItems(profile->dockLayout, state.runtime.installedApps));
    }
    return BerthixDockGroupState::uniqueApps(apps);
}

// The same application can come from the installed apps, the observed Dock composition and the
// configured profiles; allDiscoveredApps merges the three lists.
QList<BerthixDockApp> BerthixAppCoordinator::iconSettingsApps() const
{
    const BerthixRuntimeState &runtime = m_adapters.configStore->runtimeState();
    QList<BerthixDockApp> observed;
    for (const BerthixDockPreviewItemSnapshot &item :
         BerthixDockTargetLayout::observedComposition(runtime.observedDockItems).items) {
        if (const std::optional<BerthixDockApp> app = item.item.asDockApp())
            observed.append(*app);
    }
    return BerthixIconSettingsAppScope::allDiscoveredApps(runtime.installedApps, observed,
                                                          configuredDockAppsAcrossProfiles());
}

// Rebuilds the whole app list on every call and returns the first application with a matching
// bundle ID.
std::optional<BerthixDockApp> BerthixAppCoordinator::findApp(const QString &bundleID) const
{
    for (const BerthixDockApp &app : iconSettingsApps()) {
        if (app.bundleID() == bundleID)
            return app;
    }
    return std::nullopt;
}

// Works on a copy of the hue cache and writes it back through a runtime intent. The '|' ends the
// prefix, so for bundle "a.b" a key "a.b|x" is removed but "a.bc|x" is kept.
void BerthixAppCoordinator::invalidateHueCache(const QString &bundleID)
{
    BerthixDomain::TextMap<double> hues = m_adapters.configStore->runtimeState().iconHueCache;
    const QString prefix = bundleID + QLatin1Char('|');
    for (auto entry = hues.begin(); entry != hues.end();) {
        if (entry.key().text().startsWith(prefix))
            entry = hues.erase(entry);
        else
            ++entry;
    }
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::hueCacheUpdated(hues));
}

// On a sync failure the error dialog, when one exists, and a failed-action status are shown, and
// no restart follows. Otherwise, when the layout sync changed nothing and a restart was asked for,
// the Dock is restarted so the new icon still appears. The given status is shown only on success.
QCoro::Task<void> BerthixAppCoordinator::syncAfterIconChange(BerthixStatus status, bool restartDockIfLayoutUnchanged)
{
    // Keeps the coordinator alive until the coroutine ends.
    const auto self = shared_from_this();
    std::exception_ptr failure;
    bool changed = false;
    try {
        QCoro::Task<bool> syncing = syncCurrentLayout(false);
        changed = co_await std::move(syncing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (m_adapters.surfaces.dialogs)
            m_adapters.surfaces.dialogs->showError(localizedStatusFor(failure));
        update(BerthixStatus::localized(QStringLiteral("coordinator.action_failed")));
        co_return;
    }
    if (restartDockIfLayoutUnchanged && !changed) {
        QCoro::Task<void> restarting = m_adapters.dockStore->restartDock();
        co_await std::move(restarting);
    }
    update(status);
}

QCoro::Task<void> BerthixAppCoordinator::validateGlobalAliasMappings(std::stop_token token)
{
    const auto self = shared_from_this();
    // Both maps are copied, so clearing a mapping inside the loop does not disturb the iteration.
    const BerthixDomain::TextMap<QString> customIcons = m_adapters.configStore->globalCustomIcons();
    const BerthixDomain::TextMap<QString> mappings = m_adapters.configStore->globalAliasMappings();
    for (auto mapping = mappings.cbegin(); mapping != mappings.cend(); ++mapping) {
        const QString bundleID = mapping.key().text();
        const auto icon = customIcons.constFind(bundleID);
        // A mapping survives only when its bundle still has a custom icon and the usable alias
        // path found for that icon equals the mapped value.
        bool usable = false;
        if (icon != customIcons.cend()) {
            QCoro::Task<std::optional<QString>> finding =
                m_iconCoordinator->usableAliasPath(bundleID, icon.value(), token);
            const std::optional<QString> aliasPath = co_await std::move(finding);
            usable = aliasPath == mapping.value();
        }
        if (!usable)
            m_adapters.configStore->clearGlobalAliasMapping(bundleID);
    }
}

QCoro::Task<bool> BerthixAppCoordinator::repairInvalidAliasMappingsIfNeeded()
{
    const auto self = shared_from_this();
    // Returns true only when at least one mapping was dropped and the layout sync that follows
    // succeeded.
    const qsizetype before = m_adapters.configStore->globalAliasMappings().size();
    if (before == 0)
        co_return false;
    QCoro::Task<void> validating = validateGlobalAliasMappings();
    co_await std::move(validating);
    // A count at or above the starting one means validation dropped nothing, so no sync is needed.
    if (m_adapters.configStore->globalAliasMappings().size() >= before)
        co_return false;
    bool synced = true;
    try {
        QCoro::Task<bool> syncing = syncCurrentLayout(false);
        co_await std::move(syncing);
    } catch (const std::exception &) {
        synced = false;
    }
    if (!synced)
        BerthixDiagnostics::record(BerthixAppEvent::aliasRepairFailed);
    co_return synced;
}

QCoro::Task<int> BerthixAppCoordinator::retryPendingIconApplications()
{
    const auto self = shared_from_this();
    QCoro::Task<bool> answering = untilQuitAnswered();
    // A quit that goes on while this waits ends the retry with nothing recovered.
    if (!co_await std::move(answering))
        co_return 0;
    // A snapshot of the known apps answers the lookups, so the retry does not rebuild the app list
    // for each bundle.
    QHash<QString, BerthixDockApp> known;
    for (const BerthixDockApp &app : iconSettingsApps())
        known.insert(app.bundleID(), app);
    const BerthixIconCoordinator::FindApp findKnown =
        [known](const QString &bundleID) -> std::optional<BerthixDockApp> {
        const auto found = known.constFind(bundleID);
        return found == known.cend() ? std::nullopt : std::optional<BerthixDockApp>(found.value());
    };
    QCoro::Task<BerthixPendingIconRetryResult> retrying =
        m_iconCoordinator->retryPendingIconApplications(findKnown, {});
    const BerthixPendingIconRetryResult result = co_await std::move(retrying);
    // With nothing recovered there is no sync and no status change.
    if (result.recoveredCount < 1)
        co_return 0;
    const BerthixStatus recovered = BerthixStatus::localized(QStringLiteral("coordinator.recovered_pending_icons"),
                                                             {QString::number(result.recoveredCount)});
    QCoro::Task<void> syncing = syncAfterIconChange(recovered, result.shouldRestartDock);
    co_await std::move(syncing);
    // Stale checks are scheduled only after the sync and status update have finished.
    for (const auto &[app, iconPath] : result.staleChecks)
        m_iconCoordinator->scheduleStaleIconCheck(app, iconPath);
    co_return result.recoveredCount;
}

QCoro::Task<void> BerthixAppCoordinator::reapplyIconsFoundByCatalog(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                                    std::uint64_t listed)
{
    // A static-style entry point that takes a weak pointer, so a pending catalog wait never keeps
    // a destroyed coordinator alive.
    std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self || self->m_iconsAwaitingCatalog.isEmpty())
        co_return;
    QCoro::Task<bool> rendering = self->untilRendered(listed);
    // The strong reference is dropped while waiting for the snapshot `listed` to render, then
    // taken again afterwards; the work ends if the coordinator is gone by then.
    self.reset();
    const bool rendered = co_await std::move(rendering);
    self = weakSelf.lock();
    if (!rendered || !self)
        co_return;
    // While a quit asks about unsaved edits, the icons wait for its answer; they stay recorded should it go on.
    QCoro::Task<bool> answering = self->untilQuitAnswered();
    if (!co_await std::move(answering))
        co_return;
    // Applications found only by the catalog are in no profile and not in the Dock, so an alias application made
    // for one needs no Dock restart.
    QCoro::Task<bool> reapplying = self->reapplyConfiguredIcons(self->m_iconsAwaitingCatalog);
    co_await std::move(reapplying);
}

// Returns whether any applied icon needs a Dock restart. When `only` is empty (nullopt), every
// configured icon is considered; otherwise only the listed bundles are.
QCoro::Task<bool> BerthixAppCoordinator::reapplyConfiguredIcons(std::optional<BerthixDomain::TextSet> only)
{
    const auto self = shared_from_this();
    const BerthixGlobalIconConfig icons = m_adapters.configStore->globalIconConfig();
    if (icons.customIcons.isEmpty())
        co_return false;
    QHash<QString, BerthixDockApp> known;
    for (const BerthixDockApp &app : iconSettingsApps())
        known.insert(app.bundleID(), app);
    // A raw style that does not map to a known ID leaves style empty, so no entry counts as stale.
    const std::optional<BerthixIconStyleID> style =
        icons.activeStyle ? berthixIconStyleIDFromRaw(*icons.activeStyle) : std::nullopt;
    const QString cacheDirectory = m_adapters.configStore->configDirectory() + QStringLiteral("/style_cache");
    const std::shared_ptr<BerthixIconStyleEngine> engine = m_adapters.iconStyleEngine;

    QList<std::pair<QString, QString>> entries;
    for (auto entry = icons.customIcons.cbegin(); entry != icons.customIcons.cend(); ++entry)
        entries.append({entry.key().text(), entry.value()});
    // Sorting the pairs by bundle ID gives the changes a fixed order across runs.
    std::sort(entries.begin(), entries.end());

    QList<ConfiguredIconWork> work;
    BerthixDomain::TextSet notFound;
    for (const auto &[bundleID, configuredPath] : std::as_const(entries)) {
        // Entries outside `only`, or excluded from the style, neither run nor change their place
        // in the waiting set.
        if ((only && !only->contains(bundleID)) || icons.styleExcludedBundleIDs.contains(bundleID))
            continue;
        const auto found = known.constFind(bundleID);
        if (found == known.cend()) {
            // A configured icon for an application not yet known waits for the catalog instead of
            // being dropped.
            notFound.insert(bundleID);
            continue;
        }
        const BerthixDockApp &app = found.value();
        const bool stale = style && !icons.manualCustomIcons.contains(bundleID)
                           && engine->isStyleCachePath(configuredPath, cacheDirectory)
                           && engine->requiresRegeneration(configuredPath, *style, app, cacheDirectory);
        // A non-stale icon whose file no longer exists is dropped without being added to the
        // waiting set; a stale one is rendered anew.
        if (!stale && !QFileInfo::exists(configuredPath))
            continue;
        work.append({app, configuredPath, stale});
    }

    // Applications outside `only` keep waiting for the catalog, or not, as they did.
    if (only) {
        for (const BerthixDomain::CanonicalText &bundleID : std::as_const(*only))
            m_iconsAwaitingCatalog.remove(bundleID);
        m_iconsAwaitingCatalog.unite(notFound);
    } else {
        // A full run replaces the waiting set, so an application found this time leaves it.
        m_iconsAwaitingCatalog = notFound;
    }

    // The renders and the decoding run ahead on the cpu lane; the changes themselves, one after another, each as
    // one job of the icon lane.
    BerthixApplication::RunAhead<std::optional<BerthixPreparedIcon>> prepared(
        work.size(), BerthixApplication::defaultLookAhead(),
        [iconCoordinator = m_iconCoordinator, engine, cpu = m_adapters.schedulers.cpu(), style, cacheDirectory,
         work](qsizetype index, std::stop_token token) {
            return prepareConfiguredIcon(iconCoordinator, engine, cpu, style, cacheDirectory, work.at(index),
                                         std::move(token));
        });
    // Stays true once any change asks for a Dock restart.
    bool restart = false;
    BerthixDomain::TextSet changed;
    for (qsizetype index = 0; index < work.size(); ++index) {
        const ConfiguredIconWork &entry = work.at(index);
        // A quit asking about unsaved edits holds the rest back until it is answered. One that goes on gives the
        // icons back, and none goes on after it: the rest joins the icons waiting for the catalog, whose next
        // snapshot puts them on should the user come back after a failed restore.
        QCoro::Task<bool> answering = untilQuitAnswered();
        if (!co_await std::move(answering)) {
            for (qsizetype rest = index; rest < work.size(); ++rest)
                m_iconsAwaitingCatalog.insert(work.at(rest).app.bundleID());
            break;
        }
        // Entries are taken in index order, matching the order in which they are applied.
        QCoro::Task<std::optional<BerthixPreparedIcon>> preparing = prepared.take(index, {});
        const std::optional<BerthixPreparedIcon> icon = co_await std::move(preparing);
        // The window takes input while this runs: an icon reset or changed since the configuration was read is not
        // put back.
        if (!icon || !stillConfigured(m_adapters.configStore->globalIconConfig(), icons, entry))
            continue;
        if (!entry.stale) {
            // A non-stale icon is put back as configured; nothing in the configuration changes, so
            // it is not added to `changed`.
            QCoro::Task<BerthixIconApplyResult> applying = m_iconCoordinator->reapplyPreparedIcon(*icon, entry.app, {});
            const BerthixIconApplyResult result = co_await std::move(applying);
            restart = restart || result.requiresDockRestart();
            continue;
        }
        // A failed change is taken back, in the configuration and on the bundle, before it answers.
        QCoro::Task<BerthixIconApplyResult> applying =
            m_iconCoordinator->applyPreparedIcon(*icon, entry.app, false, {});
        const BerthixIconApplyResult result = co_await std::move(applying);
        // Failed and pending results are skipped without touching the hue cache or the saved
        // configuration.
        if (result.isFailed() || std::holds_alternative<BerthixIconApplyResult::Pending>(result.value()))
            continue;
        changed.insert(entry.app.bundleID());
        // The rendered icon replaces the old image, so hues cached for this bundle no longer match
        // it.
        invalidateHueCache(entry.app.bundleID());
        // A stale-icon check is scheduled only when no Dock restart is pending.
        if (result.requiresDockRestart())
            restart = true;
        else
            m_iconCoordinator->scheduleStaleIconCheck(entry.app, icon->iconPath);
    }
    // Saving and reloading icons happen only when at least one stale icon was rendered again and
    // applied.
    if (!changed.isEmpty()) {
        try {
            QCoro::Task<void> saving = m_adapters.configStore->persistNow();
            co_await std::move(saving);
        } catch (const std::exception &) {
            // The debounced saves of the changes still stand.
        }
        QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
        co_await std::move(invalidating);
    }
    co_return restart;
}
