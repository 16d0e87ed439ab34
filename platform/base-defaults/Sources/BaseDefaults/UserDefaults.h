#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <PlatformAsync/Observation.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace BaseDefaults {

// The application's user-defaults store as its settings see it: texts by key.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    // The text stored under the key; none when the key is missing or holds a value of another kind.
    virtual std::optional<QString> string(const QString &key) const = 0;
    virtual void setString(const QString &key, const QString &value) = 0;

    // Told the key of a value set that could not be stored, on the thread that tried to store it, while the
    // registration lives; a centre holding the value keeps it in force for this run only.
    using WriteFailureObserver = std::function<void(const QString &key)>;
    std::unique_ptr<PlatformAsync::Observation> observeWriteFailures(WriteFailureObserver observer);

protected:
    // Tells this store's observers of a key that could not be stored; it may outlive the store, as a write still
    // running on another thread does.
    WriteFailureObserver writeFailureReporter() const;

private:
    // Behind a shared owner so that a registration may outlive the store.
    struct WriteFailureObservers
    {
        std::mutex lock;
        std::map<int, WriteFailureObserver> observers;
        int nextID = 0;
    };
    std::shared_ptr<WriteFailureObservers> m_writeFailureObservers = std::make_shared<WriteFailureObservers>();
};

// A store that lives as long as the object. It holds values of any kind, as a real store may.
class InMemoryUserDefaults final : public UserDefaults
{
public:
    std::optional<QString> string(const QString &key) const override;
    void setString(const QString &key, const QString &value) override { setValue(key, value); }

    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

private:
    mutable std::mutex m_lock;
    QHash<QString, QVariant> m_values;
};

} // namespace BaseDefaults
