#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <BerthixDomain/Config.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/RuntimeState.h>

// A large catalog and configuration, the scale real users reach: 2,000 installed applications with dates, use counts
// and hues, 20 profiles of 60 tiles (a few of applications that are no longer installed), 30 running applications and
// 200 custom icons (one for every tenth application).
namespace DomainBenchmarkData {

inline QString bundleIDOf(int index)
{
    return QStringLiteral("com.example.app%1").arg(index, 4, 10, QLatin1Char('0'));
}

inline BerthixDockApp installedApp(int index)
{
    // Names repeat every 500 applications, so that every sort mode meets ties.
    return BerthixDockApp(bundleIDOf(index), QStringLiteral("/Applications/App %1.app").arg(index),
                          QStringLiteral("Application %1").arg(index % 500),
                          QStringLiteral("/Applications/App %1.app/Contents/Resources/icon.icns").arg(index),
                          BaseTime::fromSecondsSince1970(1'700'000'000 + (index * 7919) % 100'000), (index * 31) % 97,
                          (index % 200) / 200.0);
}

inline QList<BerthixDockApp> installedApps()
{
    QList<BerthixDockApp> apps;
    for (int i = 0; i < 2000; ++i)
        apps.append(installedApp(i));
    return apps;
}

inline BerthixConfig largeConfig(const QString &gridSortMode)
{
    BerthixConfig config = BerthixConfig::defaults(QStringLiteral("Profile 0"));
    config.gridSortMode = gridSortMode;
    for (int p = 0; p < 20; ++p) {
        BerthixProfile profile;
        profile.hideNonRunning = p % 2 == 1;
        for (int t = 0; t < 60; ++t) {
            if (t % 10 == 9) {
                profile.dockLayout.append(BerthixDockLayoutItem::separator(QStringLiteral("spacer")));
                continue;
            }
            // The last tiles of each profile name applications that are not installed.
            const int index = t < 54 ? (p * 97 + t * 31) % 2000 : 5000 + p * 100 + t;
            profile.dockLayout.append(BerthixDockLayoutItem::fromApp(
                index < 2000 ? installedApp(index)
                             : BerthixDockApp(bundleIDOf(index), QStringLiteral("/Old/App %1.app").arg(index),
                                              QStringLiteral("Old %1").arg(index), std::nullopt, std::nullopt, 0,
                                              std::nullopt)));
        }
        const QString name = QStringLiteral("Profile %1").arg(p);
        config.profiles.insert(name, profile);
        if (!config.profileOrder.contains(name))
            config.profileOrder.append(name);
    }
    for (int i = 0; i < 2000; i += 10)
        config.globalIcons.customIcons.insert(bundleIDOf(i), QStringLiteral("/icons/custom/%1.png").arg(i));
    config.ensureProfiles();
    return config;
}

inline BerthixRuntimeState largeRuntime(const QString &searchQuery)
{
    BerthixRuntimeState runtime;
    runtime.installedApps = installedApps();
    for (int i = 0; i < 30; ++i)
        runtime.runningApps.append(installedApp(i * 61));
    for (const BerthixDockApp &app : std::as_const(runtime.runningApps))
        runtime.runningBundleIDs.insert(app.bundleID());
    runtime.searchQuery = searchQuery;
    return runtime;
}

} // namespace DomainBenchmarkData
