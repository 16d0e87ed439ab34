/*
 * Maps each managed field to its raw preference key and back. The reverse scans
 * allBerthixDockManagedFields comparing toRaw output, so any other string, including one that
 * differs only in case, yields nullopt.
 */
#include "BerthixDockManagedField.h"

QString toRaw(BerthixDockManagedField field)
{
    switch (field) {
    case BerthixDockManagedField::persistentApps:
        return QStringLiteral("persistent-apps");
    case BerthixDockManagedField::staticOnly:
        return QStringLiteral("static-only");
    }
    // Reached only for a value outside the enumerators. The empty string matches no field in the
    // reverse lookup.
    return {};
}

std::optional<BerthixDockManagedField> berthixDockManagedFieldFromRaw(const QString &raw)
{
    for (const BerthixDockManagedField field : allBerthixDockManagedFields) {
        if (toRaw(field) == raw)
            return field;
    }
    return std::nullopt;
}
