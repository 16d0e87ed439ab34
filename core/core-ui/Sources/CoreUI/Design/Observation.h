#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace CorvaneCoreUI {

// A registration with one of the kit's setting centres. Cancelling removes it at most once; destroying the
// object cancels it.
class Observation
{
public:
    explicit Observation(std::function<void()> cancellation) : m_cancellation(std::move(cancellation)) {}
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

// The shape every setting centre shares: a snapshot and a table of observers under one lock. A change is stored
// first and published only when it differs; observers run after the lock is released, synchronously on the
// calling thread, so they may read, register, cancel or publish again.
template <typename Snapshot>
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

    // Stores `next` and tells the observers registered at this moment, unless `differs` says it is the snapshot
    // already in force. Answers whether it was published.
    template <typename Differs = std::not_equal_to<>>
    bool publish(Snapshot next, Differs differs = {})
    {
        QList<Observer> observers;
        {
            const std::lock_guard guard(m_lock);
            if (!differs(m_snapshot, next))
                return false;
            m_snapshot = next;
            observers = m_observers.values();
        }
        for (const Observer &observer : observers)
            observer(next);
        return true;
    }

    std::unique_ptr<Observation> observe(bool deliverCurrent, Observer observer)
    {
        const QUuid id = QUuid::createUuid();
        Snapshot current = [&] {
            const std::lock_guard guard(m_lock);
            m_observers.insert(id, observer);
            return m_snapshot;
        }();
        if (deliverCurrent)
            observer(current);
        return std::make_unique<Observation>([weakSelf = this->weak_from_this(), id] {
            if (const std::shared_ptr<SnapshotPublisher> self = weakSelf.lock()) {
                const std::lock_guard guard(self->m_lock);
                self->m_observers.remove(id);
            }
        });
    }

private:
    explicit SnapshotPublisher(Snapshot initial) : m_snapshot(std::move(initial)) {}

    mutable std::mutex m_lock;
    Snapshot m_snapshot;
    QHash<QUuid, Observer> m_observers;
};

} // namespace CorvaneCoreUI
