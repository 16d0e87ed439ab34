/*
 * The coordinator's icon use cases: setting a chosen icon, restoring the system icon, following
 * the global style, keeping an externally changed icon, reapplying the configured icon, and
 * finishing or filling style batches. Setting, resetting, following the style and reapplying each
 * open a management session first and stop when that fails. A single change typically records an
 * applying state, drops the app's cached hue, applies through the icon coordinator and records the
 * outcome. It then invalidates the icon loader and syncs the Dock with a status, restarting it
 * when the result asks. Setting a chosen icon and following the style also schedule a stale icon
 * check after a direct application.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/IconManagement/BerthixStyleCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/IconBatchState.h>
#include <BerthixDomain/IconStyle.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include <QDir>

#include <variant>

namespace {

// Wraps a Latin-1 localization key as a status.
BerthixStatus keyed(const char *key)
{
    return BerthixStatus::localized(QString::fromLatin1(key));
}

QZDiagnosticFields resultField(const char *result)
{
    return {{QStringLiteral("result"), QZDiagnosticFieldValue::text(QString::fromLatin1(result))}};
}

QZDiagnosticFields applicationField(const QString &bundleID)
{
    return {{QStringLiteral("application"), QZDiagnosticFieldValue::appIdentifier(bundleID)}};
}

} // namespace

// Without a result the state is applying. With one, direct and alias map to applied with that
// route, pending maps to pending with the icon path, and anything else maps to failed with its
// status.
void BerthixAppCoordinator::recordIconApply(const QString &bundleID,
                                            const std::optional<BerthixIconApplyResult> &result,
                                            const QString &iconPath)
{
    BerthixIconApplyState state = BerthixIconApplyState::applying(bundleID);
    if (result) {
        state = std::visit(
            [&](const auto &outcome) {
                using Outcome = std::decay_t<decltype(outcome)>;
                if constexpr (std::is_same_v<Outcome, BerthixIconApplyResult::Direct>)
                    return BerthixIconApplyState::applied(bundleID, BerthixIconApplyRoute::direct);
                else if constexpr (std::is_same_v<Outcome, BerthixIconApplyResult::Alias>)
                    return BerthixIconApplyState::applied(bundleID, BerthixIconApplyRoute::alias);
                else if constexpr (std::is_same_v<Outcome, BerthixIconApplyResult::Pending>)
                    return BerthixIconApplyState::pending(bundleID, iconPath);
                else
                    return BerthixIconApplyState::failed(bundleID, outcome.status);
            },
            result->value());
    }
    // Published on every call, so callers report twice: once before applying and once after.
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::iconApplyChanged(state));
}

QCoro::Task<bool> BerthixAppCoordinator::ensureManagementSessionOrShowError()
{
    const auto self = shared_from_this();
    // The exception is kept rather than rethrown, so the caller gets a plain false. When no
    // dialogs surface exists, false is the only sign of the failure.
    std::exception_ptr failure;
    try {
        QCoro::Task<BerthixDockManagementSession> opening = ensureManagementSession();
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && m_adapters.surfaces.dialogs)
        m_adapters.surfaces.dialogs->showError(localizedStatusFor(failure));
    co_return !failure;
}

QCoro::Task<void> BerthixAppCoordinator::persistIgnoringFailure()
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<void> saving = m_adapters.configStore->persistNow();
        co_await std::move(saving);
    } catch (const std::exception &) {
        // The runtime keeps the change and its debounced save tries again.
    }
}

QCoro::Task<void> BerthixAppCoordinator::setCustomIcon(QString bundleID, QString iconPath,
                                                       BerthixOperationContext context)
{
    const auto self = shared_from_this();
    // Uses the context's operation ID, or a new one, so every diagnostic of this change shares it.
    const QString operationID = context.operationIDOrFresh();
    BerthixDiagnostics::record(BerthixAppEvent::iconChangeStarted, operationID, applicationField(bundleID));
    const std::optional<BerthixDockApp> app = findApp(bundleID);
    // An unknown bundle ID fails before any session is opened and records a failed apply state.
    if (!app) {
        const BerthixStatus notFound = keyed("coordinator.app_not_found");
        m_adapters.configStore->applyRuntime(
            BerthixAppStateIntent::iconApplyChanged(BerthixIconApplyState::failed(bundleID, notFound)));
        update(notFound);
        BerthixDiagnostics::record(BerthixAppEvent::iconChangeFailed, operationID);
        co_return;
    }
    QCoro::Task<bool> opening = ensureManagementSessionOrShowError();
    if (!co_await std::move(opening))
        co_return;
    recordIconApply(bundleID, std::nullopt);
    // The hue is dropped before applying, so the colour sort computes it again from the new icon.
    invalidateHueCache(bundleID);

    QCoro::Task<BerthixIconApplyResult> applying =
        m_iconCoordinator->applyCustomIcon(iconPath, *app, true, context.stopToken);
    const BerthixIconApplyResult result = co_await std::move(applying);
    recordIconApply(bundleID, result, iconPath);
    // Both the resolver and the async loader are invalidated, so the old image is not served from
    // either.
    BerthixIconResolver::invalidate();
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);

    const BerthixStatus updated = keyed("coordinator.custom_icon_updated");
    // Failed shows a dialog and its status; pending shows only a status; direct and alias sync the
    // Dock.
    if (const auto *failed = std::get_if<BerthixIconApplyResult::Failed>(&result.value())) {
        if (m_adapters.surfaces.dialogs) {
            m_adapters.surfaces.dialogs->showMessage(
                BerthixL10n::text(BerthixL10n::Key::coordinatorIconChangeFailedTitle),
                BerthixUI::localizedText(failed->status));
        }
        update(failed->status);
        BerthixDiagnostics::record(BerthixAppEvent::iconChangeCompleted, operationID, resultField("failed"),
                                   QZDiagnosticLevel::failure);
    } else if (std::holds_alternative<BerthixIconApplyResult::Pending>(result.value())) {
        update(keyed("coordinator.icon_awaiting_system"));
        BerthixDiagnostics::record(BerthixAppEvent::iconChangeCompleted, operationID, resultField("pending"),
                                   QZDiagnosticLevel::degraded);
    } else {
        // A chosen icon asks for a Dock restart on both routes: the Dock caches the icon it showed.
        QCoro::Task<void> syncing = syncAfterIconChange(updated, true);
        co_await std::move(syncing);
        const bool direct = std::holds_alternative<BerthixIconApplyResult::Direct>(result.value());
        // Only a direct application schedules the stale icon check.
        if (direct)
            m_iconCoordinator->scheduleStaleIconCheck(*app, iconPath);
        BerthixDiagnostics::record(BerthixAppEvent::iconChangeCompleted, operationID,
                                   resultField(direct ? "direct" : "alias"));
    }
}

QCoro::Task<void> BerthixAppCoordinator::resetCustomIcon(QString bundleID, BerthixOperationContext context)
{
    const auto self = shared_from_this();
    const QString operationID = context.operationIDOrFresh();
    BerthixDiagnostics::record(BerthixAppEvent::iconResetStarted, operationID, applicationField(bundleID));
    QCoro::Task<bool> opening = ensureManagementSessionOrShowError();
    if (!co_await std::move(opening))
        co_return;
    // The app may be missing here; clearCustomIcon then receives the empty optional.
    const std::optional<BerthixDockApp> app = findApp(bundleID);
    recordIconApply(bundleID, std::nullopt);
    invalidateHueCache(bundleID);
    QCoro::Task<bool> clearing = m_iconCoordinator->clearCustomIcon(bundleID, app, context.stopToken);
    // The clear's answer decides whether the Dock restarts in the sync below.
    const bool restartDock = co_await std::move(clearing);
    // Without this the active style would take the application back at the next fill.
    if (m_adapters.configStore->globalStyle())
        m_adapters.configStore->setGlobalStyleExcluded(bundleID, true);
    // A failed save does not stop the rest: the state still goes idle and the Dock is still
    // synced.
    QCoro::Task<void> saving = persistIgnoringFailure();
    co_await std::move(saving);
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::iconApplyChanged(BerthixIconApplyState::idle()));
    QCoro::Task<void> syncing = syncAfterIconChange(keyed("coordinator.custom_icon_reset"), restartDock);
    co_await std::move(syncing);
    BerthixDiagnostics::record(BerthixAppEvent::iconResetCompleted, operationID);
}

QCoro::Task<void> BerthixAppCoordinator::followGlobalIconStyle(QString bundleID)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> opening = ensureManagementSessionOrShowError();
    if (!co_await std::move(opening))
        co_return;
    // A missing or unrecognized raw global style ends the action without a status.
    const std::optional<QString> activeStyle = m_adapters.configStore->globalStyle();
    const std::optional<BerthixIconStyleID> style =
        activeStyle ? berthixIconStyleIDFromRaw(*activeStyle) : std::optional<BerthixIconStyleID>();
    if (!style)
        co_return;
    const std::optional<BerthixDockApp> app = findApp(bundleID);
    if (!app)
        co_return;
    // Snapshot of the icon config, restored if the apply fails, so the app is not left marked as
    // following the style.
    const BerthixGlobalIconConfig before = m_adapters.configStore->globalIconConfig();
    const QString cacheDirectory =
        QDir(m_adapters.configStore->configDirectory()).filePath(QStringLiteral("style_cache"));

    std::optional<QString> rendered;
    // Any exception while reading the source or rendering counts as a render failure.
    try {
        QCoro::Task<std::optional<QByteArray>> capturing = m_iconCoordinator->styleSourceIconData(*app, {});
        const std::optional<QByteArray> source = co_await std::move(capturing);
        QCoro::Task<std::optional<QString>> rendering = m_adapters.schedulers.cpu().perform(
            [engine = m_adapters.iconStyleEngine, style = *style, app = *app, source, cacheDirectory] {
                return engine->render(style, app, source, cacheDirectory);
            },
            {});
        rendered = co_await std::move(rendering);
    } catch (const std::exception &) {
        rendered.reset();
    }
    if (!rendered) {
        update(keyed("style_batch.render_failed"));
        co_return;
    }

    // Marked as following before applying; the failure branch below undoes this from the snapshot.
    m_adapters.configStore->setGlobalIconFollowsStyle(bundleID);
    recordIconApply(bundleID, std::nullopt);
    QCoro::Task<BerthixIconApplyResult> applying = m_iconCoordinator->applyCustomIcon(*rendered, *app, false, {});
    const BerthixIconApplyResult result = co_await std::move(applying);
    recordIconApply(bundleID, result, *rendered);
    const auto *failed = std::get_if<BerthixIconApplyResult::Failed>(&result.value());
    if (failed)
        m_adapters.configStore->restoreGlobalIconConfig(before);
    QCoro::Task<void> saving = persistIgnoringFailure();
    co_await std::move(saving);
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);
    // A failure shows its own status once the Dock is in step, as the other icon changes do.
    QCoro::Task<void> syncing = syncAfterIconChange(failed ? failed->status : keyed("coordinator.custom_icon_updated"),
                                                    result.requiresDockRestart());
    co_await std::move(syncing);
    if (std::holds_alternative<BerthixIconApplyResult::Direct>(result.value()))
        m_iconCoordinator->scheduleStaleIconCheck(*app, *rendered);
}

QCoro::Task<void> BerthixAppCoordinator::keepExternalIcon(QString bundleID)
{
    const auto self = shared_from_this();
    // The second argument tells the icon coordinator whether a global style is active.
    m_iconCoordinator->relinquishExternalIcon(bundleID, m_adapters.configStore->globalStyle().has_value());
    QCoro::Task<void> saving = persistIgnoringFailure();
    co_await std::move(saving);
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::iconApplyChanged(BerthixIconApplyState::idle()));
    // Sync failures are caught so they end in an error dialog and a failed status instead of
    // propagating.
    std::exception_ptr failure;
    try {
        QCoro::Task<bool> syncing = syncCurrentLayout(false);
        co_await std::move(syncing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        update(keyed("icon_settings.external_preserved"));
        co_return;
    }
    if (m_adapters.surfaces.dialogs)
        m_adapters.surfaces.dialogs->showError(localizedStatusFor(failure));
    update(keyed("coordinator.action_failed"));
}

QCoro::Task<void> BerthixAppCoordinator::reapplyConfiguredIcon(QString bundleID)
{
    const auto self = shared_from_this();
    // Read before the session opens, so the icon path used is the one configured at that moment.
    const BerthixDomain::TextMap<QString> customIcons = m_adapters.configStore->globalCustomIcons();
    QCoro::Task<bool> opening = ensureManagementSessionOrShowError();
    if (!co_await std::move(opening))
        co_return;
    const std::optional<BerthixDockApp> app = findApp(bundleID);
    const auto configured = customIcons.constFind(bundleID);
    // Nothing happens for an unknown app or for one with no configured icon.
    if (!app || configured == customIcons.cend())
        co_return;
    const QString iconPath = configured.value();
    recordIconApply(bundleID, std::nullopt);

    QCoro::Task<BerthixIconApplyResult> applying = m_iconCoordinator->reapplyConfiguredIcon(iconPath, *app, {});
    const std::optional<BerthixIconApplyResult> result = co_await std::move(applying);
    recordIconApply(bundleID, result, iconPath);
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);

    if (const auto *failed = std::get_if<BerthixIconApplyResult::Failed>(&result->value())) {
        update(failed->status);
    } else if (std::holds_alternative<BerthixIconApplyResult::Pending>(result->value())) {
        update(keyed("coordinator.icon_awaiting_system"));
    } else {
        QCoro::Task<void> syncing =
            syncAfterIconChange(keyed("coordinator.custom_icon_updated"), result->requiresDockRestart());
        co_await std::move(syncing);
    }
}

QCoro::Task<void> BerthixAppCoordinator::finalizeStyleBatch(BerthixStyleBatchResult result)
{
    const auto self = shared_from_this();
    for (const BerthixDomain::CanonicalText &bundleID : std::as_const(result.changedBundleIDs))
        invalidateHueCache(bundleID.text());
    // With nothing changed and no restart asked for, only the status is shown; otherwise icons are
    // invalidated and the Dock is synced.
    if (result.changedCount < 1 && !result.shouldRestartDock) {
        update(result.status);
    } else {
        QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
        co_await std::move(invalidating);
        QCoro::Task<void> syncing = syncAfterIconChange(result.status, result.shouldRestartDock);
        co_await std::move(syncing);
    }
    // Stale checks are scheduled after the sync, for every pair the batch collected.
    for (const auto &[app, iconPath] : std::as_const(result.staleChecks))
        m_iconCoordinator->scheduleStaleIconCheck(app, iconPath);
    QZDiagnosticFields fields;
    fields.insert(QStringLiteral("changed_count"), QZDiagnosticFieldValue::integer(result.changedCount));
    // A batch that keeps its dialog open is recorded as degraded, and any other as progress.
    BerthixDiagnostics::record(BerthixAppEvent::iconBatchCompleted, std::nullopt, fields,
                               result.keepDialogOpen ? QZDiagnosticLevel::degraded : QZDiagnosticLevel::progress);
}

QCoro::Task<bool> BerthixAppCoordinator::applyActiveStyleToMissingIcons()
{
    const auto self = shared_from_this();
    // No icon may change while a quit puts the originals back.
    QCoro::Task<bool> answering = untilQuitAnswered();
    // When the wait answers false, the fill is skipped and no restart is asked for.
    if (!co_await std::move(answering))
        co_return false;
    QCoro::Task<BerthixStyleBatchResult> filling =
        m_styleCoordinator->applyActiveStyleToMissingIcons(BerthixDockLayoutEditor::apps(configuredDockItems()));
    const BerthixStyleBatchResult result = co_await std::move(filling);
    for (const BerthixDomain::CanonicalText &bundleID : std::as_const(result.changedBundleIDs))
        invalidateHueCache(bundleID.text());
    for (const auto &[app, iconPath] : std::as_const(result.staleChecks))
        m_iconCoordinator->scheduleStaleIconCheck(app, iconPath);
    // The Dock is not synced here; the caller gets the restart request as the return value.
    co_return result.shouldRestartDock;
}
