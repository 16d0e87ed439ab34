#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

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
