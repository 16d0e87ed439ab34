#pragma once

#include <QList>

#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/DockPresentationSettings.h>

// The Dock as one reading of its preferences shows it: what the coordinator keeps as its picture of the Dock.
struct BerthixDockObservation
{
    // The pinned tiles followed by the recent applications when the Dock shows them.
    QList<BerthixDockLayoutItem> items;
    // The pinned tiles only.
    QList<BerthixDockLayoutItem> pinnedItems;
    BerthixDockPresentationSettings presentationSettings;

    bool operator==(const BerthixDockObservation &) const = default;
};
