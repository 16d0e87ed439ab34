#pragma once

#include <BerthixDomain/DockLayoutItem.h>

#include <optional>

namespace DockTesting {

// An application of a profile's layout, known by nothing but its identity.
inline BerthixDockLayoutItem appItem(const QString &bundleID, const QString &path, const QString &name)
{
    return BerthixDockLayoutItem::fromApp(
        BerthixDockApp(bundleID, path, name, std::nullopt, std::nullopt, 0, std::nullopt));
}

} // namespace DockTesting
