#pragma once

#include <QList>

#include <BerthixSystem/Dock/BerthixDockManagedField.h>

// Which managed fields a restore put back and which it left because someone else changed them.
struct BerthixDockManagedRestoreResult
{
    bool didChange = false;
    QList<BerthixDockManagedField> restoredFields;
    QList<BerthixDockManagedField> preservedExternalFields;

    static BerthixDockManagedRestoreResult noChanges() { return {}; }

    bool operator==(const BerthixDockManagedRestoreResult &) const = default;
};
