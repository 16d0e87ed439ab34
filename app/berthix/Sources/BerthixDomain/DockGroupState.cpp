/*
 * Derives the tiles and per-application icon states that the dock views read, from one profile,
 * the global icon configuration, the installed applications, the running identifiers and a hue
 * cache. The constructor resolves the configured tiles and applications at once. Everything else
 * lives in an `IconStates` object shared by all copies and filled on first use under
 * `std::call_once` flags, with a mutex for the sorted list. `isBuiltFrom` tells whether a state
 * matches a given set of inputs, and equality forces both sides' lazy states to be built.
 */
#include "DockGroupState.h"

#include <QtCore/QHashFunctions>

#include <cmath>
#include <mutex>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/TargetLayout.h>

using namespace BerthixDomain;

namespace BerthixDomain {

QString iconHueKey(const BerthixDockApp &app, const std::optional<QString> &customIconPath)
{
    // The key joins bundle identifier, path and icon path with "|": "a.b", "/A.app" and no icon
    // give "a.b|/A.app|".
    const QString separator = QStringLiteral("|");
    // A custom icon path, when given, replaces the application's own.
    const std::optional<QString> &iconPath = customIconPath ? customIconPath : app.iconPath();
    return app.bundleID() + separator + app.path() + separator + iconPath.value_or(QString());
}

std::optional<double> cachedIconHue(const TextMap<double> &cache, const QString &key)
{
    const auto entry = cache.constFind(key);
    // `!(hue >= 0)` also turns NaN away.
    if (entry == cache.cend() || !(entry.value() >= 0))
        return std::nullopt;
    return entry.value();
}

} // namespace BerthixDomain

// The application as shown: its own record with the shown icon path and the state's hue, or the
// application's own hue when the state has none.
BerthixDockApp BerthixAppIconState::presentationApp() const
{
    return BerthixDockApp(app.bundleID(), app.path(), app.name(), shownIconPath(), app.lastUsed(), app.useCount(),
                          colorHue ? colorHue : app.colorHue());
}

bool BerthixAppIconState::operator==(const BerthixAppIconState &other) const
{
    return app == other.app && isRunning == other.isRunning && isPinned == other.isPinned
           && textEquals(customIconPath, other.customIconPath)
           && textEquals(manualCustomIconPath, other.manualCustomIconPath) && textEquals(aliasPath, other.aliasPath)
           && textEquals(pendingIconPath, other.pendingIconPath) && colorHue == other.colorHue;
}

// Follows `operator==` field by field; each optional path adds its presence before its text.
size_t qHash(const BerthixAppIconState &state, size_t seed)
{
    seed = qHash(state.app, seed);
    seed = qHash(state.isRunning, seed);
    seed = qHash(state.isPinned, seed);
    for (const std::optional<QString> *path :
         {&state.customIconPath, &state.manualCustomIconPath, &state.aliasPath, &state.pendingIconPath}) {
        seed = qHash(path->has_value(), seed);
        if (*path)
            seed = textHash(**path, seed);
    }
    seed = qHash(state.colorHue.has_value(), seed);
    // 0.0 and -0.0 compare equal, so they must hash alike.
    return state.colorHue ? qHash(*state.colorHue == 0.0 ? 0.0 : *state.colorHue, seed) : seed;
}

// What the icon states are built from and, once built, the states themselves.
struct BerthixDockGroupState::IconStates
{
    // The inputs, kept for building the states and for `isBuiltFrom`.
    QList<BerthixDockApp> installedApps;
    TextSet runningBundleIDs;
    TextMap<double> iconHueCache;

    // Guards `appIcons`, `installedCount` and `positions`, which are written only inside its
    // `call_once`.
    std::once_flag iconsBuilt;
    QList<BerthixAppIconState> appIcons;
    // The installed applications lead `appIcons`, each once.
    qsizetype installedCount = 0;
    // Where each bundle identifier's state is in `appIcons`.
    TextMap<qsizetype> positions;

    // Guards `installedBundleIDs`, which is built apart from the icon states.
    std::once_flag installedBuilt;
    TextSet installedBundleIDs;

    // Guards `sorted`, which holds the list for the last mode asked for and no other.
    std::mutex sortedLock;
    std::optional<std::pair<BerthixSortMode, QList<BerthixDockApp>>> sorted;
};

BerthixDockGroupState::BerthixDockGroupState(QString profileName, BerthixProfile profile,
                                             BerthixGlobalIconConfig globalIcons,
                                             const QList<BerthixDockApp> &installedApps,
                                             const TextSet &runningBundleIDs, const TextMap<double> &iconHueCache)
    : m_profileName(std::move(profileName))
    , m_profile(std::move(profile))
    , m_globalIcons(std::move(globalIcons))
    , m_iconStates(std::make_shared<IconStates>())
{
    // The profile's layout is resolved against the installed applications and then given the
    // global icons; the configured applications come from those tiles.
    m_configuredItems = BerthixDockTargetLayout::applyingGlobalIcons(
        BerthixDockLayoutEditor::resolvedItems(m_profile.dockLayout, installedApps), m_globalIcons);
    m_configuredApps = BerthixDockLayoutEditor::apps(m_configuredItems);
    // Stored without building anything; the icon states are built on the first call that needs
    // them.
    m_iconStates->installedApps = installedApps;
    m_iconStates->runningBundleIDs = runningBundleIDs;
    m_iconStates->iconHueCache = iconHueCache;
}

bool BerthixDockGroupState::isBuiltFrom(const QString &profileName, const BerthixProfile &profile,
                                        const BerthixGlobalIconConfig &globalIcons,
                                        const QList<BerthixDockApp> &installedApps, const TextSet &runningBundleIDs,
                                        const TextMap<double> &iconHueCache) const
{
    // Lists and maps handed on unchanged share their data, which the comparisons see first.
    const IconStates &states = *m_iconStates;
    // Each input is compared with the one the state was built from.
    return m_profileName == profileName && m_profile == profile && m_globalIcons == globalIcons
           && states.installedApps == installedApps && states.runningBundleIDs == runningBundleIDs
           && states.iconHueCache == iconHueCache;
}

const BerthixDockGroupState::IconStates &BerthixDockGroupState::iconStates() const
{
    IconStates &states = *m_iconStates;
    // Every copy holds the same profile, icons and tiles, so whichever copy builds the shared states builds
    // them alike.
    std::call_once(states.iconsBuilt, [this, &states] {
        // Each application's identifier is hashed once, into this index; the flags and icons are then set by
        // walking the few identifiers that carry them rather than by looking every application up in each.
        TextMap<qsizetype> &index = states.positions;
        QList<BerthixAppIconState> &icons = states.appIcons;
        icons.reserve(states.installedApps.size() + m_configuredApps.size());
        index.reserve(states.installedApps.size() + m_configuredApps.size());
        // `index[...]` inserts a default entry for a new identifier, so a grown size marks a new
        // one, and a repeat keeps its first position. Installed [A, B] and configured [B, C] give
        // positions A 0, B 1, C 2.
        const auto addCandidate = [&index, &icons](const BerthixDockApp &app) {
            const qsizetype known = index.size();
            qsizetype &position = index[app.bundleID()];
            if (index.size() == known)
                return;
            position = icons.size();
            icons.append(BerthixAppIconState{app, false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt});
        };
        for (const BerthixDockApp &app : std::as_const(states.installedApps))
            addCandidate(app);
        // Every entry before this count is installed; later entries are configured applications
        // that are not installed.
        states.installedCount = icons.size();
        for (const BerthixDockApp &app : std::as_const(m_configuredApps))
            addCandidate(app);

        const auto known = [&index, &icons](const QString &bundleID) -> BerthixAppIconState * {
            const auto position = index.constFind(bundleID);
            return position == index.cend() ? nullptr : &icons[position.value()];
        };
        // Running identifiers with no state are ignored.
        for (const CanonicalText &bundleID : std::as_const(states.runningBundleIDs)) {
            if (BerthixAppIconState *state = known(bundleID.text()))
                state->isRunning = true;
        }
        // An application is pinned when the configured applications name it.
        for (const BerthixDockApp &app : std::as_const(m_configuredApps)) {
            if (BerthixAppIconState *state = known(app.bundleID()))
                state->isPinned = true;
        }
        // Sets one optional path field, chosen by member pointer, on each state that the map
        // names, and skips identifiers with no state.
        const auto takePaths = [&known](const TextMap<QString> &paths,
                                        std::optional<QString> BerthixAppIconState::*field) {
            for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
                if (BerthixAppIconState *state = known(it.key().text()))
                    state->*field = it.value();
            }
        };
        takePaths(m_globalIcons.customIcons, &BerthixAppIconState::customIconPath);
        takePaths(m_globalIcons.manualCustomIcons, &BerthixAppIconState::manualCustomIconPath);
        takePaths(m_globalIcons.aliasAppMappings, &BerthixAppIconState::aliasPath);
        takePaths(m_globalIcons.pendingIconApplications, &BerthixAppIconState::pendingIconPath);

        for (BerthixAppIconState &state : icons) {
            // An application excluded from the style keeps only an icon the user chose.
            if (state.customIconPath)
                state.customIconPath = m_globalIcons.customIconInEffect(state.app.bundleID());
            // Without a cached hue no key is written out: the states are built again for every snapshot.
            const std::optional<double> cached =
                states.iconHueCache.isEmpty() ? std::nullopt : cachedIconHue(states.iconHueCache, state.hueKey());
            // A cached hue that is negative or NaN counts as missing, and then the application's
            // own hue is used.
            state.colorHue = cached ? cached : state.app.colorHue();
        }
    });
    return states;
}

const QList<BerthixAppIconState> &BerthixDockGroupState::appIcons() const
{
    return iconStates().appIcons;
}

std::optional<BerthixDockApp> BerthixDockGroupState::installedApp(const QString &bundleID) const
{
    const IconStates &states = iconStates();
    const auto position = states.positions.constFind(bundleID);
    // A position at or past `installedCount` belongs to a configured application that is not
    // installed, so it yields nothing.
    if (position == states.positions.cend() || position.value() >= states.installedCount)
        return std::nullopt;
    return states.appIcons.at(position.value()).app;
}

const TextSet &BerthixDockGroupState::installedBundleIDs() const
{
    IconStates &states = *m_iconStates;
    // Built once from the stored input list, independent of the icon states.
    std::call_once(states.installedBuilt, [&states] {
        for (const BerthixDockApp &app : std::as_const(states.installedApps))
            states.installedBundleIDs.insert(app.bundleID());
    });
    return states.installedBundleIDs;
}

TextSet BerthixDockGroupState::customIconBundleIDs() const
{
    TextSet bundleIDs;
    for (auto it = m_globalIcons.customIcons.cbegin(); it != m_globalIcons.customIcons.cend(); ++it) {
        // Only identifiers whose custom icon is still in effect are returned.
        if (m_globalIcons.customIconInEffect(it.key().text()))
            bundleIDs.insert(it.key());
    }
    return bundleIDs;
}

QList<BerthixDockLayoutItem> BerthixDockGroupState::configuredItems(const BerthixEditingState &editingState) const
{
    // The editing state turns the configured tiles into the edited ones, and the global icons are
    // applied again to the result.
    return BerthixDockTargetLayout::applyingGlobalIcons(editingState.items(m_configuredItems), m_globalIcons);
}

QList<BerthixDockApp> BerthixDockGroupState::installedPresentationApps(bool includeHue) const
{
    const IconStates &states = iconStates();
    QList<BerthixDockApp> apps;
    apps.reserve(states.installedCount);
    for (qsizetype i = 0; i < states.installedCount; ++i) {
        const BerthixAppIconState &state = states.appIcons.at(i);
        // Without `includeHue` the hue is dropped, so the list carries the shown icon path and the
        // record's other fields only.
        if (includeHue)
            apps.append(state.presentationApp());
        else
            apps.append(BerthixDockApp(state.app.bundleID(), state.app.path(), state.app.name(), state.shownIconPath(),
                                       state.app.lastUsed(), state.app.useCount(), std::nullopt));
    }
    return apps;
}

QList<BerthixDockApp> BerthixDockGroupState::sortedPresentationApps(BerthixSortMode mode) const
{
    IconStates &states = *m_iconStates;
    const std::lock_guard lock(states.sortedLock);
    // Only the last mode's list is kept: the same mode returns it, and another mode replaces it.
    // The hue goes in only for the colour sort, and the lock keeps two callers from rebuilding at
    // once.
    if (!states.sorted || states.sorted->first != mode)
        states.sorted.emplace(
            mode, BerthixAppListPresenter::sortedApps(installedPresentationApps(mode == BerthixSortMode::color), mode));
    return states.sorted->second;
}

// Keeps the first application for each bundle identifier, in the given order: [A1, B, A2] gives
// [A1, B].
QList<BerthixDockApp> BerthixDockGroupState::uniqueApps(const QList<BerthixDockApp> &apps)
{
    QList<BerthixDockApp> unique;
    unique.reserve(apps.size());
    TextSet kept;
    for (const BerthixDockApp &app : apps) {
        if (kept.contains(app.bundleID()))
            continue;
        kept.insert(app.bundleID());
        unique.append(app);
    }
    return unique;
}

bool BerthixDockGroupState::operator==(const BerthixDockGroupState &other) const
{
    // Comparing icon states and installed identifiers builds them on both sides if they were not
    // built yet.
    return textEquals(m_profileName, other.m_profileName) && m_profile == other.m_profile
           && m_globalIcons == other.m_globalIcons && m_configuredItems == other.m_configuredItems
           && m_configuredApps == other.m_configuredApps && appIcons() == other.appIcons()
           && installedBundleIDs() == other.installedBundleIDs();
}
