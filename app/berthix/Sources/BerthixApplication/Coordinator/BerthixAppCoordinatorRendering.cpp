/*
 * Keeps the coordinator's windows in step with the runtime's snapshots. observeRuntimeSnapshots
 * starts a single observation task that pulls each latest snapshot from the config store's channel
 * and passes it to render for as long as the coordinator lives. render drops snapshots whose
 * generation is not newer than the last one drawn, wakes the waits that untilRendered queued for a
 * generation now reached, then updates the main window and menu bar and spawns a refresh of the
 * icon settings page while it is visible. m_renderedGeneration and m_renderWaiters are the state
 * render and untilRendered share, both on the owner thread.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <PlatformAsync/CancellationError.h>

void BerthixAppCoordinator::observeRuntimeSnapshots()
{
    assertOnOwnerThread();
    // Cancelling the earlier task first leaves one observation running after each call.
    if (m_snapshotTask)
        m_snapshotTask->cancel();
    m_snapshotTask = PlatformAsync::spawn(
        [weakSelf = weak_from_this(), snapshots = m_adapters.configStore->snapshots()](std::stop_token token) {
            return runSnapshotObservation(weakSelf, snapshots, std::move(token));
        });
}

QCoro::Task<void> BerthixAppCoordinator::runSnapshotObservation(
    std::weak_ptr<BerthixAppCoordinator> weakSelf,
    BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> snapshots, std::stop_token token)
{
    try {
        while (true) {
            QCoro::Task<BerthixDockStateSnapshot> next = snapshots.next(token);
            const BerthixDockStateSnapshot emission = co_await std::move(next);
            // The coordinator is locked only after the wait, so a task waiting for the next
            // snapshot does not keep it alive.
            const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
            if (!self || token.stop_requested())
                co_return;
            self->render(emission);
        }
    } catch (const PlatformAsync::CancellationError &) {
        // Stopped: the coordinator stops observing or has gone.
    }
}

void BerthixAppCoordinator::render(const BerthixDockStateSnapshot &emission)
{
    assertOnOwnerThread();
    // An older or repeated snapshot never overwrites a newer picture.
    if (m_renderedGeneration && *m_renderedGeneration >= emission.generation)
        return;
    m_renderedGeneration = emission.generation;
    // Walking backwards lets takeAt remove entries without shifting the ones not yet visited:
    // waiters for generations 3, 9 and 5 with emission 5 keep 9 and resume 5 and 3 with true.
    for (qsizetype index = m_renderWaiters.size() - 1; index >= 0; --index) {
        if (m_renderWaiters.at(index).first <= emission.generation)
            m_renderWaiters.takeAt(index).second.resume(true);
    }

    const BerthixAppSurfaces &surfaces = m_adapters.surfaces;
    if (surfaces.mainWindow) {
        if (m_identityPresentation)
            surfaces.mainWindow->updateIdentity(*m_identityPresentation);
        surfaces.mainWindow->update(emission.mainSnapshot, emission.state.config.profileOrder,
                                    emission.state.config.activeProfile, m_dockPresentationSettings);
    }
    if (surfaces.menuBar)
        surfaces.menuBar->update(emission.state.runtime.dockSyncState);
    // The refresh task's handle is not kept, so a later render does not cancel it.
    if (surfaces.iconSettings && surfaces.iconSettings->isVisible()) {
        PlatformAsync::spawn(
            [weakSelf = weak_from_this()](std::stop_token) { return runIconSettingsRefresh(weakSelf); });
    }
}

QCoro::Task<void> BerthixAppCoordinator::runIconSettingsRefresh(std::weak_ptr<BerthixAppCoordinator> weakSelf)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self || !self->m_adapters.surfaces.iconSettings)
        co_return;
    const std::shared_ptr<BerthixIconSettingsSurface> page = self->m_adapters.surfaces.iconSettings;
    QCoro::Task<void> refreshing = page->refresh();
    co_await std::move(refreshing);
}

QCoro::Task<bool> BerthixAppCoordinator::untilRendered(std::uint64_t generation)
{
    assertOnOwnerThread();
    // Decided at call time: with generation 7 drawn, a wait for 5 resumes at once with true, while
    // a wait for 8 is queued until render draws 8 or later.
    const bool shown = m_renderedGeneration && *m_renderedGeneration >= generation;
    // The continuation is kept by the coordinator alone: a coordinator that goes ends the wait with false.
    return PlatformAsync::withContinuation<bool>(
        QStringLiteral("rendered snapshot"), false,
        [this, shown, generation](PlatformAsync::Continuation<bool> continuation) {
            if (shown)
                continuation.resume(true);
            else
                m_renderWaiters.append({generation, std::move(continuation)});
        });
}
