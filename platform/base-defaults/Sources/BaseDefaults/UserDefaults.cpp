#include "UserDefaults.h"

namespace BaseDefaults {

std::optional<QString> InMemoryUserDefaults::string(const QString &key) const
{
    const QVariant stored = value(key);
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
