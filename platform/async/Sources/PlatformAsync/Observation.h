#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace PlatformAsync {

// A registration with a setting centre. Cancelling removes it at most once; destroying the object cancels it.
class Observation
{
public:
    explicit Observation(std::function<void()> cancellation)
        : m_cancellation(std::move(cancellation))
    {
    }
    ~Observation() { cancel(); }

    Observation(const Observation &) = delete;
    Observation &operator=(const Observation &) = delete;

    void cancel()
    {
        std::function<void()> cancellation;
        {
            const std::lock_guard guard(m_lock);
            cancellation = std::exchange(m_cancellation, nullptr);
        }
        if (cancellation)
            cancellation();
    }

private:
    std::mutex m_lock;
    std::function<void()> m_cancellation;
};

// The shape every setting centre shares: a snapshot and a table of observers under one lock. A change is stored first
// and published only when it differs; observers run after the lock is released, synchronously on the calling thread, so
// they may read, register, cancel or publish again: - a round notifies the observers registered when it starts, in the
// order they registered, skipping any cancelled
//   meanwhile; - a change published during a round is stored at once and delivered in a further round after the current
// one, so
//   every observer hears the changes in order and ends with the last.
template<typename Snapshot>
class SnapshotPublisher : public std::enable_shared_from_this<SnapshotPublisher<Snapshot>>
{
public:
    using Observer = std::function<void(const Snapshot &)>;

    static std::shared_ptr<SnapshotPublisher> create(Snapshot initial)
    {
        return std::shared_ptr<SnapshotPublisher>(new SnapshotPublisher(std::move(initial)));
    }

    Snapshot snapshot() const
    {
        const std::lock_guard guard(m_lock);
        return m_snapshot;
    }

    // Stores `next` and tells the observers, unless `differs` says it is the snapshot already in force. Answers whether
    // it was stored.
    template<typename Differs = std::not_equal_to<>>
    bool publish(Snapshot next, Differs differs = {})
    {
        {
            const std::lock_guard guard(m_lock);
            if (!differs(m_snapshot, next))
                return false;
            m_snapshot = std::move(next);
            ++m_revision;
            if (m_delivering)
                return true;
            m_delivering = true;
        }
        deliverRounds();
        return true;
    }

    std::unique_ptr<Observation> observe(bool deliverCurrent, Observer observer)
    {
        auto registration = std::make_shared<Registration>(Registration{std::move(observer), true});
        Snapshot current = [&] {
            const std::lock_guard guard(m_lock);
            m_observers.emplace(m_nextId++, registration);
            return m_snapshot;
        }();
        if (deliverCurrent)
            registration->observer(current);
        return std::make_unique<Observation>(
            [weakSelf = this->weak_from_this(), weakRegistration = std::weak_ptr(registration)] {
                const std::shared_ptr<SnapshotPublisher> self = weakSelf.lock();
                const std::shared_ptr<Registration> registration = weakRegistration.lock();
                if (!self || !registration)
                    return;
                const std::lock_guard guard(self->m_lock);
                registration->active = false;
                std::erase_if(self->m_observers, [&](const auto &entry) { return entry.second == registration; });
            });
    }

private:
    struct Registration
    {
        Observer observer;
        bool active; // guarded by m_lock
    };

    explicit SnapshotPublisher(Snapshot initial)
        : m_snapshot(std::move(initial))
    {
    }

    void deliverRounds()
    {
        quint64 delivered = 0;
        for (;;) {
            Snapshot current;
            std::vector<std::shared_ptr<Registration>> round;
            {
                const std::lock_guard guard(m_lock);
                if (delivered == m_revision) {
                    m_delivering = false;
                    return;
                }
                delivered = m_revision;
                current = m_snapshot;
                for (const auto &entry : m_observers)
                    round.push_back(entry.second);
            }
            try {
                for (const std::shared_ptr<Registration> &registration : round) {
                    if (isActive(*registration))
                        registration->observer(current);
                }
            } catch (...) {
                const std::lock_guard guard(m_lock);
                m_delivering = false;
                throw;
            }
        }
    }

    bool isActive(const Registration &registration) const
    {
        const std::lock_guard guard(m_lock);
        return registration.active;
    }

    mutable std::mutex m_lock;
    Snapshot m_snapshot;
    quint64 m_revision = 0;
    bool m_delivering = false;
    quint64 m_nextId = 0;
    std::map<quint64, std::shared_ptr<Registration>> m_observers;
};

} // namespace PlatformAsync
