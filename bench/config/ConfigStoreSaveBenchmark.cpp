// A save of a large configuration: 5 profiles of 40 tiles each and 200 applications with icon settings. Every save
// replaces all rows in one transaction that is synced to disk.
#include <BerthixSystem/Config/BerthixConfigStore.h>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

BerthixConfig largeConfiguration()
{
    BerthixConfig config = BerthixConfig::defaults(QStringLiteral("Profile 0"));
    for (int p = 0; p < 5; ++p) {
        const QString name = QStringLiteral("Profile %1").arg(p);
        BerthixProfile profile;
        for (int t = 0; t < 40; ++t) {
            const QString bundleID = QStringLiteral("com.example.app%1").arg(t);
            profile.dockLayout.append(BerthixDockLayoutItem::fromApp(BerthixDockApp(
                bundleID, QStringLiteral("/Applications/App %1.app").arg(t), QStringLiteral("App %1").arg(t),
                QStringLiteral("/icons/%1.icns").arg(t), std::nullopt, 0, std::nullopt)));
        }
        profile.createdAt = BaseTime::now();
        // Inserting under "Profile 0" replaces the profile of that name that the defaults started
        // with.
        config.profiles.insert(name, profile);
        config.profileOrder.append(name);
    }
    for (int i = 0; i < 200; ++i) {
        const QString bundleID = QStringLiteral("com.example.icon%1").arg(i);
        config.globalIcons.customIcons.insert(bundleID, QStringLiteral("/icons/custom/%1.icns").arg(i));
        if (i % 2 == 0)
            config.globalIcons.manualCustomIcons.insert(bundleID, QStringLiteral("/icons/custom/%1.icns").arg(i));
        if (i % 10 == 0)
            config.globalIcons.styleExcludedBundleIDs.insert(bundleID);
        config.appOrder.append(bundleID);
    }
    config.ensureProfiles();
    return config;
}

void saveLargeConfiguration(benchmark::State &state)
{
    QTemporaryDir directory;
    // The store and its database live in a temporary directory, so every run starts from nothing
    // and leaves nothing behind.
    BerthixConfigStore store(directory.filePath(QStringLiteral("config.json")), QZAppEnvironment(directory.path()));
    if (store.loadWarning()) {
        state.SkipWithError("the state database could not be created");
        return;
    }
    BerthixConfig config = largeConfiguration();
    for (auto _ : state) {
        // Bumping the revision means no two saves in the loop write an identical configuration.
        ++config.globalIcons.revision;
        store.save(config);
    }
}

BENCHMARK(saveLargeConfiguration)->Unit(benchmark::kMillisecond);

} // namespace
