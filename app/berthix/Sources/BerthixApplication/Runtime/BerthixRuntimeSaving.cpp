#include "BerthixRuntime.h"

#include <BerthixApplication/Reporting/BerthixAppEvent.h>

#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

#include <variant>

// A change marks the configuration dirty and moves the persistence revision; only the save that holds the newest
// revision may mark it clean again, so a change that lands while an older save runs keeps it dirty.

void BerthixRuntime::changeConfig(const std::function<void(BerthixConfig &)> &change)
{
    write([&](BerthixDockState &state) { change(state.config); });
    scheduleSave();
}

void BerthixRuntime::scheduleSave()
{
    assertOnOwnerThread();
    m_isDirty = true;
    const std::uint64_t revision = ++m_persistenceRevision;
    if (m_pendingSave)
        m_pendingSave->cancel();

    const BerthixDockReduction reduction =
        reduce(BerthixDockAction::configurationChanged(m_state.config, BerthixDockPersistence::debounced));
    if (reduction.effects.isEmpty())
        return;
    const auto *persist = std::get_if<BerthixDockEffect::PersistConfiguration>(&reduction.effects.first().value());
    if (!persist || !persist->delay)
        return;

    std::weak_ptr<BerthixRuntime> weakSelf = weak_from_this();
    m_pendingSave = PlatformAsync::spawn([weakSelf, clock = m_clock, delay = *persist->delay, config = persist->config,
                                          revision](std::stop_token token) {
        return runScheduledSave(weakSelf, clock, delay, config, revision, std::move(token));
    });
}

QCoro::Task<void> BerthixRuntime::runScheduledSave(std::weak_ptr<BerthixRuntime> weakSelf, std::shared_ptr<Clock> clock,
                                                   std::chrono::milliseconds delay, BerthixConfig config,
                                                   std::uint64_t revision, std::stop_token token)
{
    try {
        QCoro::Task<void> waiting = clock->sleep(delay, token);
        co_await std::move(waiting);
        const std::shared_ptr<BerthixRuntime> self = weakSelf.lock();
        if (!self || token.stop_requested())
            co_return;
        QCoro::Task<void> saving = persistScheduled(self, std::move(config), revision, token);
        co_await std::move(saving);
    } catch (const PlatformAsync::CancellationError &) {
        // A newer change or persistNow() took over.
    } catch (const std::exception &) {
        BerthixDiagnostics::record(BerthixAppEvent::saveFailed);
    }
}

QCoro::Task<void> BerthixRuntime::persistScheduled(std::shared_ptr<BerthixRuntime> self, BerthixConfig config,
                                                   std::uint64_t revision, std::stop_token token)
{
    QCoro::Task<void> saving = self->m_repository->save(std::move(config), self->m_configLane, token);
    co_await std::move(saving);
    if (!token.stop_requested() && self->m_persistenceRevision == revision) {
        self->m_isDirty = false;
        self->m_pendingSave.reset();
    }
}

QCoro::Task<void> BerthixRuntime::persistNow()
{
    return persistNowFor(shared_from_this());
}

QCoro::Task<void> BerthixRuntime::persistNowFor(std::shared_ptr<BerthixRuntime> self)
{
    self->assertOnOwnerThread();
    if (self->m_pendingSave)
        self->m_pendingSave->cancel();
    self->m_pendingSave.reset();
    if (!self->m_isDirty)
        co_return;
    const std::uint64_t revision = self->m_persistenceRevision;
    QCoro::Task<void> saving = self->m_repository->save(self->m_state.config, self->m_configLane, {});
    co_await std::move(saving);
    if (self->m_persistenceRevision == revision)
        self->m_isDirty = false;
}

QCoro::Task<void> BerthixRuntime::flush()
{
    try {
        QCoro::Task<void> saving = persistNow();
        co_await std::move(saving);
    } catch (const PlatformAsync::CancellationError &) {
        throw;
    } catch (const std::exception &) {
        BerthixDiagnostics::record(BerthixAppEvent::flushFailed);
    }
}
