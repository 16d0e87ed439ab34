/*
 * Drives the icon settings page. refresh() gathers the apps, the dock preview, the icon
 * configuration, the style preflight, the externally modified set and the runtime apply state,
 * builds a new state, and publishes it through onStateChange only if it differs from the last one.
 * handle() turns intents either into direct state edits or into collaborator calls followed by a
 * refresh. The batch intents go prepareBatch(), then the style coordinator with a cancellation
 * check and an event sink, then finishBatch(). m_batchRunning and m_cancellationRequested are
 * shared by handle(), the batch methods and consume().
 */
#include "BerthixIconSettingsCoordinator.h"

#include <algorithm>
#include <numeric>
#include <variant>

#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixDomain/LocalizedText.h>
#include <BerthixDomain/Overloaded.h>

namespace {

// The page starts with an all-zero scope, no items and the loading flag set; the first refresh
// clears that flag.
BerthixIconSettingsState initialState()
{
    BerthixIconSettingsState state(std::nullopt, std::nullopt, BerthixIconSettingsScope{0, 0, 0, 0, 0, 0}, {},
                                   std::nullopt);
    state.isLoading = true;
    return state;
}

// The first matching case wins, in this order: a failure for this bundle, a pending application in
// runtime state or in configuration, an external modification, a manual icon, exclusion from
// styles, then following the style. For example, an app with a manual icon that was also changed
// externally shows as externallyModified.
BerthixIconSettingsItemStatus itemStatus(const BerthixDockApp &app, const BerthixIconApplyState &applyState,
                                         const BerthixGlobalIconConfig &icons,
                                         const BerthixDomain::TextSet &externallyModified,
                                         std::optional<BerthixIconStyleID> appliedStyle)
{
    const QString &id = app.bundleID();
    // A failure with no bundle identifier marks no item.
    if (const auto *failed = std::get_if<BerthixIconApplyState::Failed>(&applyState.value());
        failed && failed->bundleID && BerthixDomain::textEquals(*failed->bundleID, id))
        return BerthixIconSettingsItemStatus::failed(failed->status);
    if (const auto *pending = std::get_if<BerthixIconApplyState::Pending>(&applyState.value());
        pending && BerthixDomain::textEquals(pending->bundleID, id))
        return BerthixIconSettingsItemStatus::awaitingApplicationExit();
    if (icons.pendingIconApplications.contains(id))
        return BerthixIconSettingsItemStatus::awaitingApplicationExit();
    if (externallyModified.contains(id))
        return BerthixIconSettingsItemStatus::externallyModified();
    if (icons.manualCustomIcons.contains(id))
        return BerthixIconSettingsItemStatus::manual();
    if (icons.styleExcludedBundleIDs.contains(id))
        return BerthixIconSettingsItemStatus::styleExcluded();
    // An app follows a style only when a style is active and the app has a configured custom icon;
    // otherwise it counts as system.
    if (appliedStyle && icons.customIcons.contains(id))
        return BerthixIconSettingsItemStatus::followsStyle(*appliedStyle);
    return BerthixIconSettingsItemStatus::system();
}

BerthixIconSettingsBanner banner(const BerthixStyleBatchResult &result)
{
    using Tone = BerthixIconSettingsBanner::Tone;
    // Any failed item turns the banner to the error tone. Undo is off here;
    // restoreAllSystemIcons() turns it on.
    return BerthixIconSettingsBanner{result.failedCount != 0 ? Tone::error : Tone::success, result.status, false,
                                     std::nullopt};
}

} // namespace

// Merges the three lists, keeping the first app seen for each bundle identifier, in the order
// installed, observed, configured. For example, "com.a" in both the installed and observed lists
// keeps the installed entry. The result is then sorted by name.
QList<BerthixDockApp> BerthixIconSettingsAppScope::allDiscoveredApps(const QList<BerthixDockApp> &installedApps,
                                                                     const QList<BerthixDockApp> &observedDockApps,
                                                                     const QList<BerthixDockApp> &configuredApps)
{
    QList<BerthixDockApp> apps;
    QSet<QString> seen;
    for (const QList<BerthixDockApp> *list : {&installedApps, &observedDockApps, &configuredApps}) {
        for (const BerthixDockApp &app : *list) {
            if (seen.contains(app.bundleID()))
                continue;
            seen.insert(app.bundleID());
            apps.append(app);
        }
    }
    QList<QString> names;
    names.reserve(apps.size());
    for (const BerthixDockApp &app : std::as_const(apps))
        names.append(app.name());
    const BerthixDomain::NameOrder order(names);
    QList<qsizetype> indices(apps.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Sorting indices rather than apps lets NameOrder compare by position in names. Equal names
    // fall back to the bundle identifier, so the order stays deterministic.
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype lhs, qsizetype rhs) {
        if (order.before(lhs, rhs))
            return true;
        if (order.before(rhs, lhs))
            return false;
        return apps.at(lhs).bundleID() < apps.at(rhs).bundleID();
    });
    QList<BerthixDockApp> sorted;
    sorted.reserve(apps.size());
    for (const qsizetype index : std::as_const(indices))
        sorted.append(apps.at(index));
    return sorted;
}

std::shared_ptr<BerthixIconSettingsCoordinator> BerthixIconSettingsCoordinator::make(
    std::shared_ptr<BerthixRuntime> configStore, std::shared_ptr<BerthixStyleCoordinator> styleCoordinator,
    BerthixIconSettingsCollaborators collaborators)
{
    // The Passkey keeps construction inside make(), so the object is always owned by a shared_ptr,
    // which shared_from_this() in the coroutines requires.
    return std::make_shared<BerthixIconSettingsCoordinator>(Passkey(), std::move(configStore),
                                                            std::move(styleCoordinator), std::move(collaborators));
}

BerthixIconSettingsCoordinator::BerthixIconSettingsCoordinator(
    Passkey, std::shared_ptr<BerthixRuntime> configStore, std::shared_ptr<BerthixStyleCoordinator> styleCoordinator,
    BerthixIconSettingsCollaborators collaborators)
    : m_configStore(std::move(configStore))
    , m_styleCoordinator(std::move(styleCoordinator))
    , m_collaborators(std::move(collaborators))
    , m_state(initialState())
{
}

void BerthixIconSettingsCoordinator::publish()
{
    if (onStateChange)
        onStateChange(m_state);
}

QCoro::Task<void> BerthixIconSettingsCoordinator::start()
{
    const auto self = shared_from_this();
    co_await refresh();
}

QCoro::Task<void> BerthixIconSettingsCoordinator::refresh()
{
    const auto self = shared_from_this();
    // Each refresh takes a new generation before its first suspension.
    const qint64 generation = ++m_refreshGeneration;
    const QList<BerthixDockApp> apps = co_await m_collaborators.loadApps();
    BerthixIconSettingsDockPreview preview = co_await m_collaborators.loadDockPreview();
    const BerthixGlobalIconConfig icons = m_configStore->globalIconConfig();
    const BerthixIconStylePreflight preflight = m_styleCoordinator->preflight(apps);
    const qint64 managed = m_styleCoordinator->affectedBundleIDsForReset().size();
    const BerthixDomain::TextSet modified = co_await m_collaborators.externallyModifiedBundleIDs();
    const BerthixIconApplyState applyState = m_configStore->runtimeState().iconApplyState;
    // A refresh that started later supersedes this one. For example, refresh A takes 3 and awaits;
    // refresh B takes 4; when A resumes, 3 ≠ 4, so A discards its data.
    if (generation != m_refreshGeneration)
        co_return;

    const BerthixIconSettingsState before = m_state;
    m_state.appliedStyle =
        icons.activeStyle ? berthixIconStyleIDFromRaw(*icons.activeStyle) : std::optional<BerthixIconStyleID>();
    // The selected style is set only once, to the applied style or else the first available one;
    // after that the user's choice survives refreshes.
    if (!m_state.selectedStyle)
        m_state.selectedStyle = m_state.appliedStyle ? m_state.appliedStyle : availableIconStyles().first();
    m_state.scope = BerthixIconSettingsScope{
        preflight.eligibleApps.size(),    preflight.manualBundleIDs.size(), preflight.excludedBundleIDs.size(),
        preflight.unavailableApps.size(), preflight.missingCount,           managed};
    QList<BerthixIconSettingsItem> items;
    items.reserve(apps.size());
    for (const BerthixDockApp &app : apps) {
        // Each item shows the configured custom icon path when one exists, otherwise the app's own
        // icon path.
        const auto custom = icons.customIcons.constFind(app.bundleID());
        items.append(BerthixIconSettingsItem{app, itemStatus(app, applyState, icons, modified, m_state.appliedStyle),
                                             custom != icons.customIcons.cend() ? std::optional<QString>(*custom)
                                                                                : app.iconPath()});
    }
    m_state.items = std::move(items);
    m_state.dockPreview = std::move(preview);
    m_state.isLoading = false;
    if (!(m_state == before))
        publish();
}

QCoro::Task<void> BerthixIconSettingsCoordinator::handle(BerthixIconSettingsIntent intent)
{
    const auto self = shared_from_this();
    const bool isCancel = std::holds_alternative<BerthixIconSettingsIntent::CancelBatch>(intent.value());
    // While processing, every intent except a cancel is dropped without notice.
    if (m_state.isProcessing() && !isCancel)
        co_return;
    using I = BerthixIconSettingsIntent;
    // Per-app actions await their collaborator call and then a refresh, so the items reflect the
    // new configuration.
    const auto refreshAfter = [this](QCoro::Task<void> operation) -> QCoro::Task<void> {
        co_await std::move(operation);
        co_await refresh();
    };
    const I::Case &value = intent.value();
    if (const auto *mode = std::get_if<I::SelectMode>(&value)) {
        m_state.mode = mode->mode;
        publish();
    } else if (const auto *preview = std::get_if<I::SelectPreviewMode>(&value)) {
        m_state.previewMode = preview->mode;
        publish();
    } else if (const auto *filter = std::get_if<I::SelectFilter>(&value)) {
        m_state.filter = filter->filter;
        publish();
    } else if (const auto *query = std::get_if<I::SetSearchQuery>(&value)) {
        m_state.searchQuery = query->text;
        publish();
    } else if (const auto *style = std::get_if<I::SelectStyle>(&value)) {
        m_state.selectedStyle = style->style;
        m_state.previewMode = BerthixIconSettingsPreviewMode::selectedStyle;
        publish();
    } else if (const auto *choose = std::get_if<I::ChooseManualIcon>(&value)) {
        // Choosing a manual icon only hands the bundle identifier to the view. The chosen file
        // comes back as SetManualIcon.
        if (onChooseManualIcon)
            onChooseManualIcon(choose->bundleID);
    } else if (const auto *manual = std::get_if<I::SetManualIcon>(&value)) {
        co_await refreshAfter(m_collaborators.setManualIcon(manual->bundleID, manual->iconPath));
    } else if (const auto *restore = std::get_if<I::RestoreSystemIcon>(&value)) {
        co_await refreshAfter(m_collaborators.restoreSystemIcon(restore->bundleID));
    } else if (const auto *follow = std::get_if<I::FollowGlobalStyle>(&value)) {
        co_await refreshAfter(m_collaborators.followGlobalStyle(follow->bundleID));
    } else if (const auto *keep = std::get_if<I::KeepExternalIcon>(&value)) {
        co_await refreshAfter(m_collaborators.keepExternalIcon(keep->bundleID));
    } else if (const auto *reapply = std::get_if<I::ReapplyConfiguredIcon>(&value)) {
        co_await refreshAfter(m_collaborators.reapplyConfiguredIcon(reapply->bundleID));
    } else if (std::holds_alternative<I::ApplySelectedStyle>(value)) {
        co_await applySelectedStyle();
    } else if (std::holds_alternative<I::RestoreAllSystemIcons>(value)) {
        co_await restoreAllSystemIcons();
    } else if (isCancel) {
        // A cancel with no batch running would hold the page in "cancelling" until the next batch.
        if (m_batchRunning) {
            m_cancellationRequested = true;
            m_state.batchState = BerthixIconBatchState::cancelling();
            publish();
        }
    } else if (std::holds_alternative<I::UndoRestoreAll>(value)) {
        co_await undoRestoreAll();
    } else if (std::holds_alternative<I::DismissBanner>(value)) {
        m_state.banner = std::nullopt;
        publish();
    }
}

std::function<bool()> BerthixIconSettingsCoordinator::cancellationCheck()
{
    // A weak pointer keeps the style coordinator from extending this object's life. Once the
    // coordinator is gone, the check answers cancelled, so a running batch stops.
    return [weakSelf = weak_from_this()] {
        const auto self = weakSelf.lock();
        return !self || self->m_cancellationRequested;
    };
}

std::function<void(const BerthixIconBatchEvent &)> BerthixIconSettingsCoordinator::eventSink()
{
    // Events that arrive after the coordinator is gone are dropped.
    return [weakSelf = weak_from_this()](const BerthixIconBatchEvent &event) {
        if (const auto self = weakSelf.lock())
            self->consume(event);
    };
}

QCoro::Task<void> BerthixIconSettingsCoordinator::applySelectedStyle()
{
    const auto self = shared_from_this();
    m_lastBatchResult.reset();
    const std::optional<BerthixIconStyleID> style = m_state.selectedStyle;
    if (!style || !co_await prepareBatch())
        co_return;
    m_cancellationRequested = false;
    const QList<BerthixDockApp> apps = co_await m_collaborators.loadApps();
    // Reapplying the style already applied touches only the apps that lack it.
    const bool onlyMissing = m_state.appliedStyle == style;
    BerthixStyleBatchResult result =
        co_await m_styleCoordinator->apply(*style, apps, onlyMissing, cancellationCheck(), eventSink());
    co_await finishBatch(result, banner(result));
}

QCoro::Task<void> BerthixIconSettingsCoordinator::restoreAllSystemIcons()
{
    const auto self = shared_from_this();
    if (!co_await prepareBatch())
        co_return;
    m_cancellationRequested = false;
    const QList<BerthixDockApp> apps = co_await m_collaborators.loadRestoreApps();
    BerthixStyleBatchResult result = co_await m_styleCoordinator->reset(apps, cancellationCheck(), eventSink());
    const std::optional<QZDate> expires = m_styleCoordinator->resetUndoExpiresAt();
    BerthixIconSettingsBanner shown = banner(result);
    // Undo is offered only when nothing failed and the style coordinator reports an expiry for the
    // reset's undo.
    shown.offersUndo = result.failedCount == 0 && expires.has_value();
    shown.undoExpiresAt = expires;
    co_await finishBatch(result, shown);
}

QCoro::Task<void> BerthixIconSettingsCoordinator::undoRestoreAll()
{
    const auto self = shared_from_this();
    if (!co_await prepareBatch())
        co_return;
    // Undo is given an event sink but no cancellation check.
    BerthixStyleBatchResult result = co_await m_styleCoordinator->undoLastReset(eventSink());
    co_await finishBatch(result, banner(result));
}

QCoro::Task<bool> BerthixIconSettingsCoordinator::prepareBatch()
{
    const auto self = shared_from_this();
    m_lastBatchResult.reset();
    // The flag is raised before the await, so a cancel that arrives during preparation is
    // accepted. It stays raised only if preparation succeeded.
    m_batchRunning = true;
    const bool prepared = co_await m_collaborators.prepareBatch();
    m_batchRunning = prepared;
    co_return prepared;
}

QCoro::Task<void> BerthixIconSettingsCoordinator::finishBatch(BerthixStyleBatchResult result,
                                                              BerthixIconSettingsBanner shown)
{
    const auto self = shared_from_this();
    // The result is stored and the batch marked finished before finalizing. The banner is set
    // last, so the closing refresh publishes it together with the refreshed items.
    m_batchRunning = false;
    m_lastBatchResult = result;
    co_await m_collaborators.finalizeBatch(std::move(result));
    m_state.banner = std::move(shown);
    co_await refresh();
}

void BerthixIconSettingsCoordinator::consume(const BerthixIconBatchEvent &event)
{
    std::visit(BerthixDomain::Overloaded{
                   [this](const BerthixIconBatchEvent::StateChanged &changed) {
                       m_state.batchState = changed.state;
                       const auto &value = changed.state.value();
                       // A Completed or Failed batch state ends the batch even before
                       // finishBatch() runs, so later cancels are ignored.
                       if (std::holds_alternative<BerthixIconBatchState::Completed>(value)
                           || std::holds_alternative<BerthixIconBatchState::Failed>(value))
                           m_batchRunning = false;
                   },
                   [this](const BerthixIconBatchEvent::ItemFinished &finished) {
                       // Only failed items are patched in place, on the first item with a matching
                       // bundle identifier; successes wait for the closing refresh.
                       const auto *failed = std::get_if<BerthixIconBatchItemOutcome::Failed>(&finished.outcome.value());
                       if (!failed)
                           return;
                       for (BerthixIconSettingsItem &item : m_state.items) {
                           if (BerthixDomain::textEquals(item.app.bundleID(), finished.bundleID)) {
                               item.status = BerthixIconSettingsItemStatus::failed(failed->status);
                               break;
                           }
                       }
                   }},
               event.value());
    // Every event publishes, whether or not the state changed.
    publish();
}
