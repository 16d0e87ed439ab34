#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

namespace CorvaneCoreUI {

// The application's user-defaults store as the kit's settings see it: values by key.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    // The stored value, or an invalid variant when the key holds nothing.
    virtual QVariant value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;

    // The store the shared setting centres are made over.
    static std::shared_ptr<UserDefaults> standard();
};

// A store that lives as long as the object.
class InMemoryUserDefaults final : public UserDefaults
{
public:
    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;

private:
    mutable std::mutex m_lock;
    QHash<QString, QVariant> m_values;
};

} // namespace CorvaneCoreUI
