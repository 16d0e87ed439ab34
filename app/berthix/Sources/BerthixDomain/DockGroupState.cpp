#include "DockGroupState.h"

#include <QtCore/QHashFunctions>

#include <cmath>

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/TargetLayout.h>

using namespace BerthixDomain;

namespace BerthixDomain {

QString iconHueKey(const BerthixDockApp &app, const std::optional<QString> &customIconPath)
{
    const QString separator = QStringLiteral("|");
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

namespace {

std::optional<QString> entryOf(const TextMap<QString> &map, const QString &bundleID)
{
    const auto entry = map.constFind(bundleID);
    if (entry == map.cend())
        return std::nullopt;
    return entry.value();
}

} // namespace

BerthixDockApp BerthixAppIconState::presentationApp() const
{
    return BerthixDockApp(app.bundleID(), app.path(), app.name(), customIconPath ? customIconPath : app.iconPath(),
                          app.lastUsed(), app.useCount(), colorHue ? colorHue : app.colorHue());
}

bool BerthixAppIconState::operator==(const BerthixAppIconState &other) const
{
    return app == other.app && isRunning == other.isRunning && isPinned == other.isPinned
           && textEquals(customIconPath, other.customIconPath)
           && textEquals(manualCustomIconPath, other.manualCustomIconPath) && textEquals(aliasPath, other.aliasPath)
           && textEquals(pendingIconPath, other.pendingIconPath) && colorHue == other.colorHue;
}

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

BerthixDockGroupState::BerthixDockGroupState(QString profileName, BerthixProfile profile,
                                             BerthixGlobalIconConfig globalIcons,
                                             const QList<BerthixDockApp> &installedApps,
                                             const TextSet &runningBundleIDs, const TextMap<double> &iconHueCache)
    : m_profileName(std::move(profileName))
    , m_profile(std::move(profile))
    , m_globalIcons(std::move(globalIcons))
{
    for (const BerthixDockApp &app : installedApps)
        m_installedBundleIDs.insert(app.bundleID());
    m_configuredItems = BerthixDockTargetLayout::applyingGlobalIcons(
        BerthixDockLayoutEditor::resolvedItems(m_profile.dockLayout, installedApps), m_globalIcons);
    m_configuredApps = BerthixDockLayoutEditor::apps(m_configuredItems);

    TextSet pinned;
    for (const BerthixDockApp &app : std::as_const(m_configuredApps))
        pinned.insert(app.bundleID());

    const QList<BerthixDockApp> candidates = uniqueApps(installedApps + m_configuredApps);
    m_appIcons.reserve(candidates.size());
    for (const BerthixDockApp &app : candidates) {
        const QString &bundleID = app.bundleID();
        BerthixAppIconState state{app,
                                  runningBundleIDs.contains(bundleID),
                                  pinned.contains(bundleID),
                                  m_globalIcons.customIconInEffect(bundleID),
                                  entryOf(m_globalIcons.manualCustomIcons, bundleID),
                                  entryOf(m_globalIcons.aliasAppMappings, bundleID),
                                  entryOf(m_globalIcons.pendingIconApplications, bundleID),
                                  std::nullopt};
        const std::optional<double> cached = cachedIconHue(iconHueCache, state.hueKey());
        state.colorHue = cached ? cached : app.colorHue();
        m_appIcons.append(std::move(state));
    }
}

TextSet BerthixDockGroupState::customIconBundleIDs() const
{
    TextSet bundleIDs;
    for (auto it = m_globalIcons.customIcons.cbegin(); it != m_globalIcons.customIcons.cend(); ++it) {
        if (m_globalIcons.customIconInEffect(it.key().text()))
            bundleIDs.insert(it.key());
    }
    return bundleIDs;
}

QList<BerthixDockLayoutItem> BerthixDockGroupState::configuredItems(const BerthixEditingState &editingState) const
{
    return BerthixDockTargetLayout::applyingGlobalIcons(editingState.items(m_configuredItems), m_globalIcons);
}

QList<BerthixDockApp> BerthixDockGroupState::installedPresentationApps(bool includeHue) const
{
    QList<BerthixDockApp> apps;
    apps.reserve(m_installedBundleIDs.size());
    for (const BerthixAppIconState &state : m_appIcons) {
        if (!m_installedBundleIDs.contains(state.app.bundleID()))
            continue;
        const BerthixDockApp shown = state.presentationApp();
        if (includeHue)
            apps.append(shown);
        else
            apps.append(BerthixDockApp(shown.bundleID(), shown.path(), shown.name(), shown.iconPath(),
                                       shown.lastUsed(), shown.useCount(), std::nullopt));
    }
    return apps;
}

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
    return textEquals(m_profileName, other.m_profileName) && m_profile == other.m_profile
           && m_globalIcons == other.m_globalIcons && m_configuredItems == other.m_configuredItems
           && m_configuredApps == other.m_configuredApps && m_appIcons == other.m_appIcons
           && m_installedBundleIDs == other.m_installedBundleIDs;
}
