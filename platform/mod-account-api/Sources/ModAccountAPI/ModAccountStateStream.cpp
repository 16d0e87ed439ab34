/*
 * Implements the single-slot stream shared by one subscriber and its publisher through a State
 * block guarded by one mutex. yield either hands a state to a parked continuation or overwrites
 * the pending slot. next either takes the pending state, reports the end once finished, or parks a
 * continuation. Each continuation is swapped out under the lock and resumed after it is released.
 * terminate runs from the subscriber's destructor or move assignment; it sets terminated, wakes a
 * waiter with CancellationError and runs the termination callback.
 */
#include "ModAccountStateStream.h"

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Continuation.h>

#include <mutex>
#include <utility>

struct ModAccountStateStream::Sink::State
{
    std::mutex mutex;
    // pending and receiver are never both set: yield fills pending only when no receiver waits,
    // and next parks a receiver only when pending is empty.
    std::optional<ModAccountState> pending;
    std::optional<PlatformAsync::Continuation<std::optional<ModAccountState>>> receiver;
    bool terminated = false;
    bool finished = false;
    std::function<void()> onTermination;
};

// Returns true even when the state only replaces an undelivered one. For example, yielding loading
// and then ready with no waiter leaves ready pending and drops loading.
bool ModAccountStateStream::Sink::yield(ModAccountState state) const
{
    std::optional<PlatformAsync::Continuation<std::optional<ModAccountState>>> receiver;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->terminated || m_state->finished)
            return false;
        if (!m_state->receiver) {
            m_state->pending = std::move(state);
            return true;
        }
        receiver.swap(m_state->receiver);
    }
    receiver->resume(std::move(state));
    return true;
}

bool ModAccountStateStream::Sink::isTerminated() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->terminated;
}

void ModAccountStateStream::Sink::finish() const
{
    std::optional<PlatformAsync::Continuation<std::optional<ModAccountState>>> receiver;
    {
        std::lock_guard lock(m_state->mutex);
        // Leaves pending in place, so a state yielded before finish is still delivered by the next
        // call to next. Only after that does next report the end.
        m_state->finished = true;
        receiver.swap(m_state->receiver);
    }
    // A waiting subscriber has no undelivered state: it would have taken it instead of waiting.
    if (receiver)
        receiver->resume(std::nullopt);
}

void ModAccountStateStream::Sink::setOnTermination(std::function<void()> onTermination) const
{
    std::lock_guard lock(m_state->mutex);
    m_state->onTermination = std::move(onTermination);
}

std::pair<ModAccountStateStream, ModAccountStateStream::Sink> ModAccountStateStream::make()
{
    auto state = std::make_shared<Sink::State>();
    return {ModAccountStateStream(state), Sink(state)};
}

ModAccountStateStream &ModAccountStateStream::operator=(ModAccountStateStream &&other) noexcept
{
    if (this != &other) {
        // Ends the stream this object held before adopting the other's. The moved-from side keeps
        // no state, so its destructor's terminate returns at once.
        terminate();
        m_state = std::move(other.m_state);
    }
    return *this;
}

ModAccountStateStream::~ModAccountStateStream()
{
    terminate();
}

void ModAccountStateStream::terminate()
{
    if (!m_state)
        return;
    std::function<void()> onTermination;
    std::optional<PlatformAsync::Continuation<std::optional<ModAccountState>>> receiver;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->terminated = true;
        m_state->pending.reset();
        onTermination.swap(m_state->onTermination);
        receiver.swap(m_state->receiver);
    }
    // Both run after the lock is released because the mutex is not recursive, and the resumed
    // waiter or the callback may call back into the stream.
    if (receiver)
        receiver->resumeThrowing(std::make_exception_ptr(PlatformAsync::CancellationError()));
    if (onTermination)
        onTermination();
    m_state.reset();
}

QCoro::Task<std::optional<ModAccountState>> ModAccountStateStream::next(std::stop_token token)
{
    PlatformAsync::throwIfCancelled(token);
    const std::shared_ptr<Sink::State> state = m_state;
    {
        std::lock_guard lock(state->mutex);
        if (state->pending) {
            std::optional<ModAccountState> ready = std::move(state->pending);
            // Moving out of an optional leaves it engaged, so this explicit reset is what empties
            // the slot.
            state->pending.reset();
            co_return ready;
        }
        if (state->finished)
            co_return std::nullopt;
    }
    QCoro::Task<std::optional<ModAccountState>> arrival = PlatformAsync::withContinuation(
        QStringLiteral("account state stream"), std::optional<ModAccountState>(),
        [state](PlatformAsync::Continuation<std::optional<ModAccountState>> continuation) {
            std::unique_lock lock(state->mutex);
            // A publisher on another thread may have yielded or finished since the look above.
            if (!state->pending && !state->finished) {
                state->receiver = std::move(continuation);
                return;
            }
            std::optional<ModAccountState> ready = std::exchange(state->pending, std::nullopt);
            lock.unlock();
            continuation.resume(std::move(ready));
        });
    // Clears only the receiver, not terminated or pending, so the stream still accepts states and
    // a later next can wait again. If yield or terminate already took the receiver, this finds
    // none and does nothing.
    const std::stop_callback onStop(token, [state] {
        std::optional<PlatformAsync::Continuation<std::optional<ModAccountState>>> receiver;
        {
            std::lock_guard lock(state->mutex);
            receiver.swap(state->receiver);
        }
        if (receiver)
            receiver->resumeThrowing(std::make_exception_ptr(PlatformAsync::CancellationError()));
    });
    // A continuation dropped unresumed yields the fallback, std::nullopt: the stream is over either way.
    co_return co_await std::move(arrival);
}
