/*
 * Keeps values in a QHash inside a State shared through a shared_ptr, next to per-operation
 * counters, injected errors and gates. read, write and remove each take their own copy of that
 * pointer and await enter(), which counts the call, yields once, waits while a gate is set and
 * throws an injected error while failures remain; only then is the hash touched. The test controls
 * change the same State at once, without awaiting, so a test can set up a hold or failure before
 * the operation it starts reaches enter().
 */
#include "QZInMemorySecureValueStore.h"

#include <PlatformAsync/SharedResult.h>
#include <PlatformAsync/Sleep.h>

#include <array>

namespace {

// The three enumerators read, write and remove give the indices 0, 1 and 2 of the three-slot
// operations array.
constexpr std::size_t operationIndex(QZInMemorySecureValueStore::Operation operation)
{
    return static_cast<std::size_t>(operation);
}

} // namespace

struct QZInMemorySecureValueStore::State
{
    // failures is how many more calls throw (negative: all of them), error is what they throw,
    // gate makes calls wait while set, and held counts the calls waiting on it now.
    struct PerOperation
    {
        int calls = 0;
        int failures = 0;
        std::optional<QZSecureStorageError> error;
        std::optional<PlatformAsync::SharedResult<void>> gate;
        int held = 0;
    };

    QHash<QString, QByteArray> values;
    std::array<PerOperation, 3> operations;
};

QZInMemorySecureValueStore::QZInMemorySecureValueStore()
    : m_state(std::make_shared<State>())
{
}

QZInMemorySecureValueStore::~QZInMemorySecureValueStore() = default;

// Counts the call, resumes on a later turn of the event loop as the keychain's answers do, waits at a hold, then
// throws an injected failure.
QCoro::Task<void> QZInMemorySecureValueStore::enter(std::shared_ptr<State> state, Operation operation)
{
    // The array lives inside State, which the parameter keeps alive, so this reference stays valid
    // across both suspensions.
    State::PerOperation &entry = state->operations[operationIndex(operation)];
    // Counted before the yield, the hold and the failure, so held and failing calls are counted
    // too.
    ++entry.calls;
    co_await PlatformAsync::sleep(std::chrono::milliseconds(0), {});
    if (entry.gate) {
        // A local copy, since release() resets entry.gate while this call may still be waiting on
        // it.
        const PlatformAsync::SharedResult<void> gate = *entry.gate;
        ++entry.held;
        QCoro::Task<void> opened = gate.wait();
        co_await std::move(opened);
        --entry.held;
    }
    // A zero count throws nothing even with an error set. Example: failNext(write, e, 2) makes two
    // writes throw and the third succeed; with a count of -1 the count never changes and every
    // write throws.
    if (entry.error && entry.failures != 0) {
        if (entry.failures > 0)
            --entry.failures;
        throw *entry.error;
    }
}

QCoro::Task<std::optional<QByteArray>> QZInMemorySecureValueStore::read(QString key)
{
    // Taken before the await, so the State outlives a store destroyed while this call is
    // suspended.
    const std::shared_ptr<State> state = m_state;
    co_await enter(state, Operation::read);
    const auto found = state->values.constFind(key);
    co_return found == state->values.cend() ? std::nullopt : std::optional<QByteArray>(*found);
}

QCoro::Task<void> QZInMemorySecureValueStore::write(QByteArray value, QString key)
{
    const std::shared_ptr<State> state = m_state;
    co_await enter(state, Operation::write);
    state->values.insert(key, value);
}

QCoro::Task<void> QZInMemorySecureValueStore::remove(QString key)
{
    const std::shared_ptr<State> state = m_state;
    co_await enter(state, Operation::remove);
    // Removing a key that is absent leaves the hash unchanged and does not throw.
    state->values.remove(key);
}

std::optional<QByteArray> QZInMemorySecureValueStore::value(const QString &key) const
{
    const auto found = m_state->values.constFind(key);
    return found == m_state->values.cend() ? std::nullopt : std::optional<QByteArray>(*found);
}

void QZInMemorySecureValueStore::setValue(const QString &key, QByteArray value)
{
    m_state->values.insert(key, std::move(value));
}

int QZInMemorySecureValueStore::calls(Operation operation) const
{
    return m_state->operations[operationIndex(operation)].calls;
}

// Replaces any earlier error and count for this operation only.
void QZInMemorySecureValueStore::failNext(Operation operation, QZSecureStorageError error, int count)
{
    State::PerOperation &entry = m_state->operations[operationIndex(operation)];
    entry.error = std::move(error);
    entry.failures = count;
}

// Gates, held counts and call counts are left as they are.
void QZInMemorySecureValueStore::clearFailures()
{
    for (State::PerOperation &entry : m_state->operations) {
        entry.error.reset();
        entry.failures = 0;
    }
}

// A second hold keeps the existing gate, so one release() ends both.
void QZInMemorySecureValueStore::hold(Operation operation)
{
    State::PerOperation &entry = m_state->operations[operationIndex(operation)];
    if (!entry.gate)
        entry.gate.emplace();
}

void QZInMemorySecureValueStore::release(Operation operation)
{
    // Without a gate this does nothing; once the gate is reset, calls entering later pass without
    // waiting.
    State::PerOperation &entry = m_state->operations[operationIndex(operation)];
    if (entry.gate) {
        entry.gate->resolve();
        entry.gate.reset();
    }
}

int QZInMemorySecureValueStore::held(Operation operation) const
{
    return m_state->operations[operationIndex(operation)].held;
}
