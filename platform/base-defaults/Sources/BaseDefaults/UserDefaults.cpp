/*
 * Keeps write-failure observers in one registry shared by the store, its reporters and each
 * registration's cancel action, so any of them may outlive the others. Registering adds an
 * observer under a fresh id, destroying the returned Observation erases that id, and a reporter
 * calls every observer still registered, in id order, while holding the registry's lock.
 */
#include "UserDefaults.h"

namespace BaseDefaults {

std::unique_ptr<PlatformAsync::Observation> UserDefaults::observeWriteFailures(WriteFailureObserver observer)
{
    int id = 0;
    {
        const std::lock_guard guard(m_writeFailureObservers->lock);
        // Ids only grow, so an id freed by a cancellation is never given to a later registration.
        id = m_writeFailureObservers->nextID++;
        m_writeFailureObservers->observers.emplace(id, std::move(observer));
    }
    return std::make_unique<PlatformAsync::Observation>(
        [weak = std::weak_ptr<WriteFailureObservers>(m_writeFailureObservers), id] {
            if (const auto observers = weak.lock()) {
                const std::lock_guard guard(observers->lock);
                observers->observers.erase(id);
            }
        });
}

UserDefaults::WriteFailureObserver UserDefaults::writeFailureReporter() const
{
    return [observers = m_writeFailureObservers](const QString &key) {
        // Under the lock, so that once a registration is cancelled its observer is not running and never runs again.
        const std::lock_guard guard(observers->lock);
        // An observer must not register or cancel from within its call, since this std::mutex is
        // already held here.
        for (const auto &[id, observer] : observers->observers)
            observer(key);
    };
}

std::optional<QString> InMemoryUserDefaults::string(const QString &key) const
{
    const QVariant stored = value(key);
    // A value set through setValue with another type, such as an integer, yields none and is not
    // converted.
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

QVariant InMemoryUserDefaults::value(const QString &key) const
{
    const std::lock_guard guard(m_lock);
    return m_values.value(key);
}

void InMemoryUserDefaults::setValue(const QString &key, const QVariant &value)
{
    const std::lock_guard guard(m_lock);
    m_values.insert(key, value);
}

} // namespace BaseDefaults
