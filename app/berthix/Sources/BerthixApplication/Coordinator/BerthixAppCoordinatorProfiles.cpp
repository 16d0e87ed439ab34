/*
 * Handles profile operations. Create, delete, switch, rename and undo-delete first settle unsaved
 * layout edits where the active profile is affected. Each then delegates to the profile
 * coordinator and passes its result to handleProfileOperation. That method updates the undo offer,
 * ends editing when the result asks, and either shows the result's status or schedules a profile
 * sync of the Dock. The undo offer is timed by a task that clears it after the undo window, unless
 * a newer offer or a result without undo cancels it first.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Coordinator/BerthixProfileCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/CanonicalText.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

QCoro::Task<void> BerthixAppCoordinator::createProfile(BerthixOperationContext context, QString name)
{
    const auto self = shared_from_this();
    // A refusal or a kept editor returns with no profile created.
    QCoro::Task<bool> resolving = resolveUnsavedChangesBeforeContinuing(context);
    if (!co_await std::move(resolving))
        co_return;
    // A new profile starts as a copy of what the active one shows.
    const BerthixProfileOperationResult result = m_profileCoordinator->createProfile(name, configuredDockItems());
    QCoro::Task<void> handling = handleProfileOperation(context, result, std::nullopt);
    co_await std::move(handling);
}

QCoro::Task<void> BerthixAppCoordinator::deleteProfile(BerthixOperationContext context, QString name)
{
    const auto self = shared_from_this();
    // A name with no profile returns with no status.
    if (!m_adapters.configStore->profile(name))
        co_return;
    // Unsaved edits are asked about only when the active profile is deleted. Names are compared
    // with the domain's text equality.
    if (BerthixDomain::textEquals(name, m_adapters.configStore->activeProfileName())) {
        QCoro::Task<bool> resolving = resolveUnsavedChangesBeforeContinuing(context);
        if (!co_await std::move(resolving))
            co_return;
    }
    const BerthixProfileOperationResult result = m_profileCoordinator->deleteProfile(name);
    // The expiry timer starts before the result is handled, so the offer and its timer appear
    // together.
    if (result.undoAvailable)
        scheduleUndoOfferExpiry();
    QCoro::Task<void> handling = handleProfileOperation(context, result, std::nullopt);
    co_await std::move(handling);
}

QCoro::Task<void> BerthixAppCoordinator::switchProfile(BerthixOperationContext context, QString name)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> resolving = resolveUnsavedChangesBeforeContinuing(context);
    if (!co_await std::move(resolving)) {
        // Nothing changed, yet the window is drawn again: its sidebar still shows the card the user clicked.
        m_adapters.configStore->invalidateSnapshot();
        co_return;
    }
    // The analytics operation is begun before the switch, so a scheduled sync can finish it.
    const QZAnalyticsOperation analytics =
        m_adapters.analyticsReporter.beginOperation(BerthixAnalytics::profileApplyResult, QString(), QString(), {});
    const BerthixProfileOperationResult result = m_profileCoordinator->switchProfile(name);
    // A scheduled sync finishes the operation; a refusal finishes it here; no change leaves it unfinished.
    QCoro::Task<void> handling =
        handleProfileOperation(context, result, result.shouldSyncDock ? std::optional(analytics) : std::nullopt);
    co_await std::move(handling);
    if (!result.shouldSyncDock && result.status)
        analytics.finish(
            BerthixAnalyticsOutcome::failed(QStringLiteral("profile_selection_rejected")).toOperationOutcome());
}

QCoro::Task<void> BerthixAppCoordinator::renameProfile(BerthixOperationContext context, QString name, QString newName)
{
    const auto self = shared_from_this();
    // As with deletion, edits are resolved only when the active profile is renamed.
    if (BerthixDomain::textEquals(name, m_adapters.configStore->activeProfileName())) {
        QCoro::Task<bool> resolving = resolveUnsavedChangesBeforeContinuing(context);
        if (!co_await std::move(resolving))
            co_return;
    }
    const BerthixProfileOperationResult result = m_profileCoordinator->renameProfile(name, newName);
    QCoro::Task<void> handling = handleProfileOperation(context, result, std::nullopt);
    co_await std::move(handling);
}

QCoro::Task<void> BerthixAppCoordinator::undoDeleteProfile(BerthixOperationContext context)
{
    const auto self = shared_from_this();
    QCoro::Task<bool> resolving = resolveUnsavedChangesBeforeContinuing(context);
    if (!co_await std::move(resolving))
        co_return;
    const BerthixProfileOperationResult result = m_profileCoordinator->undoDeleteProfile();
    QCoro::Task<void> handling = handleProfileOperation(context, result, std::nullopt);
    co_await std::move(handling);
}

QCoro::Task<void> BerthixAppCoordinator::handleProfileOperation(
    BerthixOperationContext context, BerthixProfileOperationResult result,
    std::optional<QZAnalyticsOperation> profileApplyAnalyticsOperation)
{
    const auto self = shared_from_this();
    BerthixRuntime &runtime = *m_adapters.configStore;
    // Every profile result sets the undo offer, so any later operation without an undo hides it.
    runtime.applyRuntime(BerthixAppStateIntent::profileDeletionUndoAvailabilityChanged(result.undoAvailable));
    // A result without undo stops a running expiry timer, so it cannot clear a later offer.
    if (!result.undoAvailable && m_undoOfferExpiry) {
        m_undoOfferExpiry->cancel();
        m_undoOfferExpiry.reset();
    }
    if (result.clearsEditing)
        runtime.applyRuntime(BerthixAppStateIntent::endEditing());
    // A result without a status ends here, with no status and no sync.
    if (!result.status)
        co_return;
    if (!result.shouldSyncDock) {
        update(*result.status);
        co_return;
    }
    QCoro::Task<void> scheduling =
        scheduleProfileSync(*result.status, std::move(profileApplyAnalyticsOperation), std::move(context));
    co_await std::move(scheduling);
}

void BerthixAppCoordinator::scheduleUndoOfferExpiry()
{
    assertOnOwnerThread();
    // Any earlier timer is cancelled, so only the newest offer's timer can clear it.
    if (m_undoOfferExpiry)
        m_undoOfferExpiry->cancel();
    m_undoOfferExpiry =
        PlatformAsync::spawn([weakSelf = weak_from_this(), clock = m_adapters.clock](std::stop_token token) {
            return runUndoOfferExpiry(weakSelf, clock, std::move(token));
        });
}

QCoro::Task<void> BerthixAppCoordinator::runUndoOfferExpiry(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                            std::shared_ptr<PlatformAsync::Clock> clock,
                                                            std::stop_token token)
{
    // Cancellation ends the task quietly, and the offer stays as it is.
    try {
        QCoro::Task<void> waiting = clock->sleep(BerthixProfileCoordinator::undoWindow, token);
        co_await std::move(waiting);
    } catch (const PlatformAsync::CancellationError &) {
        co_return;
    }
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    // A stop requested after the sleep ended also leaves the offer alone.
    if (!self || token.stop_requested())
        co_return;
    // The handle is cleared before the offer is withdrawn, so no later cancel targets this
    // finished task.
    self->m_undoOfferExpiry.reset();
    self->m_adapters.configStore->applyRuntime(BerthixAppStateIntent::profileDeletionUndoAvailabilityChanged(false));
}
