/*
 * Works out what a profile's Dock layout becomes: the items written to the Dock, whether a change
 * in the set of running applications changes them, and the full strip shown with running extras
 * and icon settings applied. visibleItems turns the running applications into a set and filters
 * the layout through effectiveItems. It then appends each running application the result does not
 * already hold, and passes every tile through applyingGlobalIcons. applyingGlobalIcons maps
 * withGlobalIcons over the list. Every method is static and no state is shared between calls.
 */
#include "TargetLayout.h"

#include <algorithm>

using BerthixDomain::textEquals;
using BerthixDomain::TextSet;

// Compared through textEquals against the Finder's bundle identifier; visibleItems uses it to skip
// the Finder among running applications.
bool BerthixDockTargetLayout::isFinder(const QString &bundleID)
{
    return textEquals(bundleID, QStringLiteral("com.apple.finder"));
}

bool BerthixDockTargetLayout::containsApplication(const QList<BerthixDockLayoutItem> &items)
{
    // Only items for which asDockApp yields a value count, so separators and incomplete tiles do
    // not; an empty list gives false.
    return std::any_of(items.cbegin(), items.cend(),
                       [](const BerthixDockLayoutItem &item) { return item.asDockApp().has_value(); });
}

QList<BerthixDockLayoutItem> BerthixDockTargetLayout::effectiveItems(const QList<BerthixDockLayoutItem> &items,
                                                                     bool hideNonRunning,
                                                                     const TextSet &runningBundleIDs)
{
    // Without the running-only option the list comes back unchanged, incomplete tiles included.
    if (!hideNonRunning)
        return items;
    QList<BerthixDockLayoutItem> effective;
    for (const BerthixDockLayoutItem &item : items) {
        // Separators stay in their places whatever runs: [A, separator, B, C] with only C running
        // gives [separator, C].
        if (item.isSeparator()) {
            effective.append(item);
            continue;
        }
        // Incomplete tiles cannot be told running or not, so a running-only Dock leaves them out.
        const std::optional<BerthixDockApp> app = item.asDockApp();
        if (app && runningBundleIDs.contains(app->bundleID()))
            effective.append(item);
    }
    return effective;
}

bool BerthixDockTargetLayout::runningStateChangeAffectsTarget(const QList<BerthixDockLayoutItem> &configuredItems,
                                                              bool hideNonRunning,
                                                              const TextSet &previousRunningBundleIDs,
                                                              const TextSet &currentRunningBundleIDs)
{
    // When every item is kept anyway, the running set cannot change the result.
    if (!hideNonRunning)
        return false;
    // Both filtered lists are compared whole. Take items [A, separator, B], previous {A} and
    // current {A, X}: both give [A, separator], so this answers false. Only applications that are
    // in the layout matter.
    return effectiveItems(configuredItems, true, previousRunningBundleIDs)
           != effectiveItems(configuredItems, true, currentRunningBundleIDs);
}

QList<BerthixDockLayoutItem> BerthixDockTargetLayout::visibleItems(const QList<BerthixDockLayoutItem> &items,
                                                                   bool hideNonRunning,
                                                                   const QList<BerthixDockApp> &runningApps,
                                                                   const BerthixGlobalIconConfig &globalIcons)
{
    TextSet running;
    for (const BerthixDockApp &app : runningApps)
        running.insert(app.bundleID());
    QList<BerthixDockLayoutItem> visible = effectiveItems(items, hideNonRunning, running);
    // Bundle IDs of the tiles already shown, so a running application held by the layout is not
    // appended a second time.
    TextSet known;
    for (const BerthixDockLayoutItem &item : std::as_const(visible)) {
        if (const std::optional<BerthixDockApp> app = item.asDockApp())
            known.insert(app->bundleID());
    }
    // Extras follow the order of runningApps. Inserting each into known also drops a bundle ID
    // that appears twice among them.
    for (const BerthixDockApp &app : runningApps) {
        if (isFinder(app.bundleID()) || known.contains(app.bundleID()))
            continue;
        known.insert(app.bundleID());
        visible.append(BerthixDockLayoutItem::fromApp(app));
    }
    // Icons are applied after the extras are appended, so appended tiles get their custom icons
    // too.
    return applyingGlobalIcons(visible, globalIcons);
}

QList<BerthixDockLayoutItem> BerthixDockTargetLayout::applyingGlobalIcons(const QList<BerthixDockLayoutItem> &items,
                                                                          const BerthixGlobalIconConfig &globalIcons)
{
    QList<BerthixDockLayoutItem> resolved;
    resolved.reserve(items.size());
    for (const BerthixDockLayoutItem &item : items)
        resolved.append(withGlobalIcons(item, globalIcons));
    return resolved;
}

BerthixDockLayoutItem BerthixDockTargetLayout::withGlobalIcons(const BerthixDockLayoutItem &item,
                                                               const BerthixGlobalIconConfig &globalIcons)
{
    const std::optional<BerthixDockApp> app = item.asDockApp();
    // Separators and incomplete tiles are returned as they are.
    if (!app)
        return item;
    const QString &bundleID = app->bundleID();
    std::optional<QString> customIcon = globalIcons.customIconInEffect(bundleID);
    // With no custom icon in effect, the tile keeps its own icon and path.
    if (!customIcon)
        return item;
    // The alias mapping for the bundle ID, when present, replaces the application path. The
    // rebuilt item keeps the display name and is always of the application item type.
    const auto alias = globalIcons.aliasAppMappings.constFind(bundleID);
    const QString appPath = alias != globalIcons.aliasAppMappings.cend() ? alias.value() : app->path();
    return BerthixDockLayoutItem::persisted(bundleID, appPath, item.displayName(), std::move(customIcon),
                                            BerthixDockLayoutItem::appItemType());
}
