#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <BerthixDomain/DockIconItem.h>

// One tile of the application grid.
struct BerthixAppGridEntry
{
    BerthixDockIconItem item;

    // Keys the render key and the scroll anchor: an application's path is part of it, unlike the item's own
    // identity, which the tiles use for reuse.
    QString identity() const;

    bool operator==(const BerthixAppGridEntry &) const = default;
};

namespace BerthixAppGrid {

// The two spacers, small then large, then the applications in the order given; nothing without catalog content.
QList<BerthixAppGridEntry> entries(const QList<BerthixDockApp> &apps, bool hasCatalogContent);

// What the entries were built from: the grid rebuilds exactly when this changes. The running set, the edited
// profile and the editing mode are not part of it; use counts and colour hues neither.
QStringList renderKey(const QList<BerthixAppGridEntry> &entries, qint64 iconRevision);
// Whether two entries give the same part of the render key, told without building it.
bool rendersAlike(const BerthixAppGridEntry &a, const BerthixAppGridEntry &b);
// Whether two entry lists give the same render key at one icon revision, told without building it.
bool rendersAlike(const QList<BerthixAppGridEntry> &a, const QList<BerthixAppGridEntry> &b);

} // namespace BerthixAppGrid
