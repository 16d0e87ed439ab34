#pragma once

#include <QString>

#include <array>
#include <optional>

// The only two keys of the Dock's preferences that Berthix ever writes.
enum class BerthixDockManagedField {
    persistentApps,
    staticOnly,
};

// In their order of iteration.
inline constexpr std::array<BerthixDockManagedField, 2> allBerthixDockManagedFields = {
    BerthixDockManagedField::persistentApps,
    BerthixDockManagedField::staticOnly,
};

QString toRaw(BerthixDockManagedField field);
std::optional<BerthixDockManagedField> berthixDockManagedFieldFromRaw(const QString &raw);

inline size_t qHash(BerthixDockManagedField field, size_t seed = 0)
{
    return ::qHash(static_cast<int>(field), seed);
}
