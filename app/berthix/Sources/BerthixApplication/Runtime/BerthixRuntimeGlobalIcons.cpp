/*
 * Keeps the runtime's global icon settings. Getters copy fields out of globalIconConfig(), and
 * each setter passes an edit to changeGlobalIcons, which applies it in one state write and then
 * acts on the bool the edit returns. Some setters compare with the stored value first and skip any
 * write when it is equal. resetGlobalIconState reports every bundle ID it clears.
 */
#include "BerthixRuntime.h"

#include <BerthixSystem/Icons/BerthixAliasAppManager.h>

// Every change follows the revision rule: an edit that changed something moves the icon revision once and
// schedules the save. An attempt that changes nothing may still be a state write, and then only re-derives.

BerthixGlobalIconConfig BerthixRuntime::globalIconConfig() const
{
    // Returns the whole configuration by value, so each getter below copies it and then takes one
    // field; this owner-thread check covers them all.
    assertOnOwnerThread();
    return m_state.config.globalIcons;
}

BerthixDomain::TextMap<QString> BerthixRuntime::globalCustomIcons() const
{
    return globalIconConfig().customIcons;
}

BerthixDomain::TextMap<QString> BerthixRuntime::globalManualCustomIcons() const
{
    return globalIconConfig().manualCustomIcons;
}

BerthixDomain::TextSet BerthixRuntime::globalStyleExcludedBundleIDs() const
{
    return globalIconConfig().styleExcludedBundleIDs;
}

BerthixDomain::TextMap<QString> BerthixRuntime::globalAliasMappings() const
{
    return globalIconConfig().aliasAppMappings;
}

BerthixDomain::TextMap<QString> BerthixRuntime::globalPendingIconApplications() const
{
    return globalIconConfig().pendingIconApplications;
}

std::optional<QString> BerthixRuntime::globalStyle() const
{
    return globalIconConfig().activeStyle;
}

qint64 BerthixRuntime::globalIconRevision() const
{
    return globalIconConfig().revision;
}

void BerthixRuntime::changeGlobalIcons(const std::function<bool(BerthixGlobalIconConfig &)> &change)
{
    bool changed = false;
    // The edit runs inside the write whether or not it reports a change; `changed` is read back
    // only after the write returns.
    write([&](BerthixDockState &state) { changed = change(state.config.globalIcons); });
    if (!changed)
        return;
    write([](BerthixDockState &state) { ++state.config.globalIcons.revision; });
    scheduleSave();
}

void BerthixRuntime::setGlobalCustomIcon(const QString &bundleID, const QString &iconPath, bool manual)
{
    // Always reports a change, so setting the same path again still moves the revision. Setting a
    // custom icon lifts the bundle's style exclusion; with `manual` false an existing manual entry
    // stays as it is.
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.customIcons.insert(bundleID, iconPath);
        icons.styleExcludedBundleIDs.remove(bundleID);
        if (manual)
            icons.manualCustomIcons.insert(bundleID, iconPath);
        return true;
    });
}

void BerthixRuntime::clearGlobalCustomIcon(const QString &bundleID)
{
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.customIcons.remove(bundleID);
        icons.manualCustomIcons.remove(bundleID);
        icons.pendingIconApplications.remove(bundleID);
        return true;
    });
}

void BerthixRuntime::setGlobalStyleExcluded(const QString &bundleID, bool excluded)
{
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        const bool held = icons.styleExcludedBundleIDs.contains(bundleID);
        if (excluded)
            icons.styleExcludedBundleIDs.insert(bundleID);
        else
            icons.styleExcludedBundleIDs.remove(bundleID);
        // Changed only when membership flips: excluding a bundle already excluded gives true !=
        // true, which is false, so nothing is saved.
        return held != excluded;
    });
}

void BerthixRuntime::setGlobalIconFollowsStyle(const QString &bundleID)
{
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        // Both removals run before the test, so both sets lose the bundle even when the first
        // already reports a removal.
        const bool wasManual = icons.manualCustomIcons.remove(bundleID);
        const bool wasExcluded = icons.styleExcludedBundleIDs.remove(bundleID);
        return wasManual || wasExcluded;
    });
}

void BerthixRuntime::setGlobalAliasMapping(const QString &bundleID, const QString &aliasPath)
{
    assertOnOwnerThread();
    // An equal mapping, by textEquals, returns before any write; a missing or different one is
    // inserted.
    const auto stored = m_state.config.globalIcons.aliasAppMappings.constFind(bundleID);
    if (stored != m_state.config.globalIcons.aliasAppMappings.cend() && BerthixDomain::textEquals(*stored, aliasPath))
        return;
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.aliasAppMappings.insert(bundleID, aliasPath);
        return true;
    });
}

void BerthixRuntime::clearGlobalAliasMapping(const QString &bundleID)
{
    // The removal's result is the change flag, so clearing an unmapped bundle leaves the revision
    // and the save alone.
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) { return icons.aliasAppMappings.remove(bundleID); });
}

void BerthixRuntime::setGlobalPendingIconApplication(const QString &bundleID, const QString &iconPath)
{
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.pendingIconApplications.insert(bundleID, iconPath);
        return true;
    });
}

void BerthixRuntime::clearGlobalPendingIconApplication(const QString &bundleID)
{
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.pendingIconApplications.remove(bundleID);
        return true;
    });
}

void BerthixRuntime::setGlobalStyle(const std::optional<QString> &style)
{
    assertOnOwnerThread();
    // textEquals compares the optionals, so an unset style met by an unset request also returns
    // here.
    if (BerthixDomain::textEquals(m_state.config.globalIcons.activeStyle, style))
        return;
    changeGlobalIcons([&](BerthixGlobalIconConfig &icons) {
        icons.activeStyle = style;
        return true;
    });
}

BerthixDomain::TextSet BerthixRuntime::resetGlobalIconState()
{
    assertOnOwnerThread();
    BerthixDomain::TextSet affected;
    // A reference into the live state: the IDs must be collected before the write below clears
    // these maps.
    const BerthixGlobalIconConfig &icons = m_state.config.globalIcons;
    for (const auto *map :
         {&icons.customIcons, &icons.manualCustomIcons, &icons.pendingIconApplications, &icons.aliasAppMappings}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            affected.insert(it.key());
    }
    for (const BerthixDomain::CanonicalText &bundleID : icons.styleExcludedBundleIDs)
        affected.insert(bundleID);

    write([](BerthixDockState &state) {
        BerthixGlobalIconConfig &edited = state.config.globalIcons;
        edited.customIcons.clear();
        edited.manualCustomIcons.clear();
        edited.styleExcludedBundleIDs.clear();
        edited.pendingIconApplications.clear();
        edited.aliasAppMappings.clear();
        edited.activeStyle.reset();
    });
    // Moves the revision even when everything was already empty, since no change flag is checked
    // here.
    write([](BerthixDockState &state) { ++state.config.globalIcons.revision; });
    changeConfig(
        [](BerthixConfig &config) { config.aliasFormatVersion = BerthixAliasAppManager::currentFormatVersion; });
    return affected;
}

void BerthixRuntime::restoreGlobalIconConfig(const BerthixGlobalIconConfig &config)
{
    assertOnOwnerThread();
    // Equal configurations write nothing; otherwise the whole config, its revision field included,
    // is replaced.
    if (m_state.config.globalIcons == config)
        return;
    changeConfig([&config](BerthixConfig &edited) { edited.globalIcons = config; });
}
