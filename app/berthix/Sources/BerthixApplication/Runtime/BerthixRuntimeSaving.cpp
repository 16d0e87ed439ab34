#include "BerthixRuntime.h"

#include <BerthixApplication/Reporting/BerthixAppEvent.h>

#include <BerthixSystem/Config/BerthixConfigStore.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

#include <algorithm>
#include <variant>

namespace {

using namespace std::chrono_literals;

// The background tries to open a busy database: soon after the start's own try, then ever less often, since a
// database held for more than a few minutes is held by something that will not let go soon.
constexpr std::chrono::milliseconds firstReopenDelay = 5s;
constexpr std::chrono::milliseconds longestReopenDelay = 5min;

// On the config lane. A configuration made while the store was blocked grew from the stand-in defaults, not from the
// user's stored one: it never reaches the file. Its save is a try to open the store instead, and answers the stored
// configuration once the store is open, whether this try or an earlier one opened it.
std::optional<BerthixConfig> saveOrReopen(BerthixConfigStore &store, const BerthixConfig &config, bool madeWhileBlocked)
{
    if (madeWhileBlocked) {
        if (std::optional<BerthixConfig> stored = store.reopen())
            return stored;
        if (!store.blockCause())
            return store.load();
    }
    store.save(config);
    return std::nullopt;
}

// What a background try to open the store found, taken on the config lane, where the store changes.
struct ReopenOutcome
{
    std::optional<BerthixConfig> stored;
    bool stillBusy = false;
};

} // namespace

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
    QCoro::Task<void> saving = saveOnLane(self, std::move(config), token);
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
    QCoro::Task<void> saving = saveOnLane(self, self->m_state.config, {});
    co_await std::move(saving);
    if (self->m_persistenceRevision == revision)
        self->m_isDirty = false;
}

QCoro::Task<void> BerthixRuntime::saveOnLane(std::shared_ptr<BerthixRuntime> self, BerthixConfig config,
                                             std::stop_token token)
{
    auto job = [store = self->m_repository, config = std::move(config),
                madeWhileBlocked = self->persistenceBlockReason().has_value()] {
        return saveOrReopen(*store, config, madeWhileBlocked);
    };
    QCoro::Task<std::optional<BerthixConfig>> saving = self->m_configLane.perform(std::move(job), std::move(token));
    std::optional<BerthixConfig> stored = co_await std::move(saving);
    if (stored)
        self->takeStoredConfig(std::move(*stored));
}

void BerthixRuntime::startReopening()
{
    std::weak_ptr<BerthixRuntime> weakSelf = weak_from_this();
    m_reopening = PlatformAsync::spawn(
        [weakSelf, clock = m_clock](std::stop_token token) { return runReopening(weakSelf, clock, std::move(token)); });
}

QCoro::Task<void> BerthixRuntime::runReopening(std::weak_ptr<BerthixRuntime> weakSelf, std::shared_ptr<Clock> clock,
                                               std::stop_token token)
{
    try {
        for (std::chrono::milliseconds delay = firstReopenDelay;; delay = std::min(delay * 2, longestReopenDelay)) {
            QCoro::Task<void> waiting = clock->sleep(delay, token);
            co_await std::move(waiting);
            std::shared_ptr<BerthixRuntime> self = weakSelf.lock();
            if (!self || !self->m_mayReopen)
                co_return;
            const QZAppWorkLane lane = self->m_configLane;
            auto job = [store = self->m_repository] {
                ReopenOutcome outcome;
                outcome.stored = store->reopen();
                outcome.stillBusy = store->blockCause() == BerthixConfigStore::BlockCause::databaseBusy;
                return outcome;
            };
            self.reset();
            QCoro::Task<ReopenOutcome> reopening = lane.perform(std::move(job), token);
            ReopenOutcome outcome = co_await std::move(reopening);
            self = weakSelf.lock();
            if (!self)
                co_return;
            if (outcome.stored)
                self->takeStoredConfig(std::move(*outcome.stored));
            else
                self->m_mayReopen = self->m_mayReopen && outcome.stillBusy;
        }
    } catch (const PlatformAsync::CancellationError &) {
        // The runtime went away.
    }
}

void BerthixRuntime::takeStoredConfig(BerthixConfig stored)
{
    assertOnOwnerThread();
    // A save that opened the store after another try already had is no news: the configuration may have moved on.
    if (!persistenceBlockReason())
        return;
    if (m_pendingSave)
        m_pendingSave->cancel();
    m_pendingSave.reset();
    if (m_reopening)
        m_reopening->cancel();
    m_loadWarning = std::nullopt;
    m_mayReopen = false;
    // What the file holds is saved: a save still on its way from before is no reason to think otherwise.
    ++m_persistenceRevision;
    m_isDirty = false;
    write([&stored](BerthixDockState &state) { state.config = std::move(stored); });
    if (onPersistenceResumed)
        onPersistenceResumed();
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
