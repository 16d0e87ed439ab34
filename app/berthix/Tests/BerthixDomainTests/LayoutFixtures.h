#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>

// Readable texts in failure messages.
#include "KeyedFormTestSupport.h"

// Small layouts for the editing and target-layout tests: an application is named after its bundle identifier,
// so a layout reads as the list of its tiles' titles.
namespace BerthixLayoutTesting {

inline BerthixDockApp app(const QString &bundleID, std::optional<QString> iconPath = std::nullopt)
{
    return BerthixDockApp(bundleID, QStringLiteral("/apps/") + bundleID + QStringLiteral(".app"), bundleID,
                          std::move(iconPath), std::nullopt, 0, std::nullopt);
}

// A complete application tile.
inline BerthixDockLayoutItem tile(const QString &bundleID)
{
    return BerthixDockLayoutItem::fromApp(app(bundleID));
}

inline BerthixDockLayoutItem smallSpacer()
{
    return BerthixDockLayoutItem::separator(QStringLiteral("small-spacer"));
}

inline BerthixDockLayoutItem spacer()
{
    return BerthixDockLayoutItem::separator(QStringLiteral("spacer"));
}

// An application tile without an application path: never an application record.
inline BerthixDockLayoutItem incomplete(const QString &bundleID)
{
    return BerthixDockLayoutItem::persisted(bundleID, std::nullopt, bundleID, std::nullopt, QStringLiteral("app"));
}

inline QList<BerthixDockLayoutItem> tiles(const QStringList &bundleIDs)
{
    QList<BerthixDockLayoutItem> items;
    for (const QString &bundleID : bundleIDs)
        items.append(tile(bundleID));
    return items;
}

// The titles of a layout, for readable comparisons.
inline QStringList titles(const QList<BerthixDockLayoutItem> &items)
{
    QStringList result;
    for (const BerthixDockLayoutItem &item : items)
        result.append(item.sortTitle());
    return result;
}

} // namespace BerthixLayoutTesting
