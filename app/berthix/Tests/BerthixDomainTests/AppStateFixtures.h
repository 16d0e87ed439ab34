#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

#include <BerthixDomain/Config.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/Profile.h>

#include "LayoutFixtures.h"

// Configurations and catalog records for the app-state, snapshot and reducer tests.
namespace BerthixAppStateTesting {

inline BerthixProfile profile(QList<BerthixDockLayoutItem> layout, bool hideNonRunning = false)
{
    BerthixProfile result;
    result.dockLayout = std::move(layout);
    result.hideNonRunning = hideNonRunning;
    return result;
}

// The profiles in the given order, the first one active.
inline BerthixConfig config(const QList<std::pair<QString, BerthixProfile>> &profiles)
{
    BerthixConfig result = BerthixConfig::defaults(profiles.first().first);
    result.profiles.clear();
    result.profileOrder.clear();
    for (const auto &[name, value] : profiles) {
        result.profiles.insert(name, value);
        result.profileOrder.append(name);
    }
    result.ensureProfiles();
    return result;
}

// A catalog record named after its bundle identifier, with a hue.
inline BerthixDockApp hued(const QString &bundleID, std::optional<double> hue,
                           std::optional<QString> iconPath = std::nullopt)
{
    const BerthixDockApp plain = BerthixLayoutTesting::app(bundleID, std::move(iconPath));
    return BerthixDockApp(plain.bundleID(), plain.path(), plain.name(), plain.iconPath(), std::nullopt, 0, hue);
}

inline QStringList bundleIDs(const QList<BerthixDockApp> &apps)
{
    QStringList result;
    for (const BerthixDockApp &app : apps)
        result.append(app.bundleID());
    return result;
}

} // namespace BerthixAppStateTesting
