/*
 * Computes and caches a dominant hue for each application icon, for the colour-sorted grid.
 * warmHueCacheForGrid snapshots the installed apps, with custom icons substituted, and the current
 * hue cache. It then spawns runHueWarmUp, which fills missing hues one at a time on the cpu lane
 * and writes the whole map back once at the end. A generation counter and the grid's sort mode let
 * a newer warm-up, or a change of sort, end an older one. presentationApps and appWithColorHue
 * serve hues on demand; a cached -1 marks an icon known to have no hue.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/DockGroupState.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixSystem/Icons/BerthixIconImageAnalyzer.h>
#include <BerthixUI/Localization/DomainPresentation.h>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace {

// The record as the grid shows it: its custom icon in place of its own.
BerthixDockApp withIconPath(const BerthixDockApp &app, const BerthixDomain::TextMap<QString> &customIcons)
{
    // Looked up by bundle ID; an application without an entry is returned unchanged.
    const auto custom = customIcons.constFind(app.bundleID());
    if (custom == customIcons.cend())
        return app;
    return BerthixDockApp(app.bundleID(), app.path(), app.name(), custom.value(), app.lastUsed(), app.useCount(),
                          app.colorHue());
}

// Rebuilds the record with every field kept except the hue, which may be empty.
BerthixDockApp withHue(const BerthixDockApp &app, std::optional<double> hue)
{
    return BerthixDockApp(app.bundleID(), app.path(), app.name(), app.iconPath(), app.lastUsed(), app.useCount(), hue);
}

// The hue on the cpu lane; -1 when the icon has none or the lane refused, so that it is never computed again.
QCoro::Task<double> computeHue(QZAppWorkLane cpu, BerthixDockApp app)
{
    try {
        QCoro::Task<std::optional<double>> computing =
            cpu.perform([app] { return BerthixIconImageAnalyzer::dominantHue(app); }, {});
        // An empty analyzer result also becomes -1, so a cached -1 covers both an icon with no hue
        // and a lane that threw.
        co_return (co_await std::move(computing)).value_or(-1.0);
    } catch (const std::exception &) {
        co_return -1.0;
    }
}

} // namespace

void BerthixAppCoordinator::warmHueCacheForGrid()
{
    assertOnOwnerThread();
    // Bumping the generation makes any warm-up still running see a mismatch at its next check and
    // stop.
    const qint64 generation = ++m_hueWarmGeneration;
    const BerthixDomain::TextMap<QString> customIcons = m_adapters.configStore->globalCustomIcons();
    const BerthixRuntimeState &runtime = m_adapters.configStore->runtimeState();
    QList<BerthixDockApp> apps;
    apps.reserve(runtime.installedApps.size());
    for (const BerthixDockApp &app : runtime.installedApps)
        apps.append(withIconPath(app, customIcons));
    // The app list, the generation and a copy of the cache are captured by value, and the
    // coordinator only weakly. The task therefore works on its own snapshot and does not keep the
    // coordinator alive.
    PlatformAsync::spawn([weakSelf = weak_from_this(), apps, generation, hues = runtime.iconHueCache](std::stop_token) {
        return runHueWarmUp(weakSelf, apps, generation, hues);
    });
}

QCoro::Task<void> BerthixAppCoordinator::runHueWarmUp(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                      QList<BerthixDockApp> apps, qint64 generation,
                                                      BerthixDomain::TextMap<double> hues)
{
    // Checked before each app and once more at the end. A released coordinator, a newer generation
    // or a sort mode other than colour ends the warm-up without writing anything.
    const auto current = [&weakSelf, generation]() -> std::shared_ptr<BerthixAppCoordinator> {
        std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
        if (!self || self->m_hueWarmGeneration != generation
            || self->m_adapters.configStore->gridSortMode() != BerthixSortMode::color)
            return nullptr;
        return self;
    };
    bool computed = false;
    // The yield falls after indexes 15, 31, 47 and so on, so a list of 40 apps yields twice.
    for (qsizetype index = 0; index < apps.size(); ++index) {
        const std::shared_ptr<BerthixAppCoordinator> self = current();
        if (!self)
            co_return;
        const BerthixDockApp &app = apps.at(index);
        const QString key = BerthixDomain::iconHueKey(app, std::nullopt);
        // Hues already in the map, including -1, are not computed again.
        if (!hues.contains(key)) {
            const QZAppWorkLane cpu = self->m_adapters.schedulers.cpu();
            QCoro::Task<double> computing = computeHue(cpu, app);
            hues.insert(key, co_await std::move(computing));
            computed = true;
        }
        // Lets the main thread breathe during a long warm-up.
        if (index % 16 == 15)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    const std::shared_ptr<BerthixAppCoordinator> self = current();
    // When every hue was already cached, nothing is applied and no status is shown.
    if (!computed || !self)
        co_return;
    self->m_adapters.configStore->applyRuntime(BerthixAppStateIntent::hueCacheUpdated(hues));
    self->update(BerthixUI::localized(BerthixL10n::Key::coordinatorGridSorted,
                                      BerthixUI::displayStatus(BerthixSortMode::color)));
}

// Keeps only onlyBundleIDs when that set is given, so an empty set yields no apps. Custom icons
// are substituted, and when includeHue is set each app's hue is awaited in turn before the next
// app.
QCoro::Task<QList<BerthixDockApp>> BerthixAppCoordinator::presentationApps(
    BerthixDomain::TextMap<QString> customIcons, bool includeHue, bool computeMissingHue,
    std::optional<BerthixDomain::TextSet> onlyBundleIDs)
{
    const auto self = shared_from_this();
    const QList<BerthixDockApp> installed = m_adapters.configStore->runtimeState().installedApps;
    QList<BerthixDockApp> apps;
    for (const BerthixDockApp &app : installed) {
        if (onlyBundleIDs && !onlyBundleIDs->contains(app.bundleID()))
            continue;
        BerthixDockApp presented = withIconPath(app, customIcons);
        if (includeHue) {
            QCoro::Task<BerthixDockApp> measuring = appWithColorHue(presented, computeMissingHue);
            presented = co_await std::move(measuring);
        }
        apps.append(presented);
    }
    co_return apps;
}

QCoro::Task<BerthixDockApp> BerthixAppCoordinator::appWithColorHue(BerthixDockApp app, bool computeIfMissing)
{
    const auto self = shared_from_this();
    const QString key = BerthixDomain::iconHueKey(app, std::nullopt);
    // A local copy of the cache; on a miss the computed hue is inserted into it and the whole map
    // is applied back.
    BerthixDomain::TextMap<double> hues = m_adapters.configStore->runtimeState().iconHueCache;
    if (const auto cached = hues.constFind(key); cached != hues.cend())
        co_return withHue(app, cached.value() >= 0 ? std::optional<double>(cached.value()) : std::nullopt);
    // Without computing, a miss yields no hue and leaves the cache untouched.
    if (!computeIfMissing)
        co_return withHue(app, std::nullopt);
    QCoro::Task<double> computing = computeHue(m_adapters.schedulers.cpu(), app);
    const double hue = co_await std::move(computing);
    hues.insert(key, hue);
    m_adapters.configStore->applyRuntime(BerthixAppStateIntent::hueCacheUpdated(hues));
    co_return withHue(app, hue >= 0 ? std::optional<double>(hue) : std::nullopt);
}
