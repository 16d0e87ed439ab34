#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/DockLayoutItem.h>

// A named Dock layout. Its name is its key in the configuration's profiles, not a field of its own.
struct BerthixProfile
{
    // The tiles in Dock order.
    QList<BerthixDockLayoutItem> dockLayout;
    // Shows only the running applications of the layout.
    bool hideNonRunning = false;
    std::optional<QZDate> createdAt;

    static const BerthixProfile &empty();

    QJsonObject toJson() const;
    static BerthixProfile fromJson(const QJsonObject &object);

    bool operator==(const BerthixProfile &other) const = default;
};

// What undoing a profile deletion needs; lives only in memory.
struct BerthixDeletedProfileSnapshot
{
    QString name;
    BerthixProfile profile;
    // Position of the name in the profile order before the deletion.
    qint64 index = 0;
    QString activeProfileBeforeDeletion;
    bool wasLastSuccessfullyAppliedProfile = false;

    bool operator==(const BerthixDeletedProfileSnapshot &other) const;
};
