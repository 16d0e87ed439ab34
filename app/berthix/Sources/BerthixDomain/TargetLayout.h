#pragma once

#include <QtCore/QList>

#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/EditingSession.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/PreviewComposition.h>

// The rules that turn a profile's layout into what is written to the Dock and what the dock strip shows.
class BerthixDockTargetLayout
{
public:
    BerthixDockTargetLayout() = delete;

    // Whether the layout holds at least one complete application tile.
    static bool containsApplication(const QList<BerthixDockLayoutItem> &items);

    // The items to write to the Dock: all of them, or when only running applications are shown, the separators
    // and the complete tiles of running applications.
    static QList<BerthixDockLayoutItem> effectiveItems(const QList<BerthixDockLayoutItem> &items, bool hideNonRunning,
                                                       const BerthixDomain::TextSet &runningBundleIDs);

    static bool runningStateChangeAffectsTarget(const QList<BerthixDockLayoutItem> &configuredItems,
                                                bool hideNonRunning,
                                                const BerthixDomain::TextSet &previousRunningBundleIDs,
                                                const BerthixDomain::TextSet &currentRunningBundleIDs);

    // The Dock as it will look: the effective items followed by the running applications it does not hold.
    static QList<BerthixDockLayoutItem> visibleItems(const QList<BerthixDockLayoutItem> &items, bool hideNonRunning,
                                                     const QList<BerthixDockApp> &runningApps,
                                                     const BerthixGlobalIconConfig &globalIcons);

    // Each application tile with the icon and application path the icon settings give it; count and order kept.
    static QList<BerthixDockLayoutItem> applyingGlobalIcons(const QList<BerthixDockLayoutItem> &items,
                                                            const BerthixGlobalIconConfig &globalIcons);

    // `runningApps` decides which applications count as running; `transientRunningApps` supplies the running
    // applications shown after the layout. While editing, the session's baselines keep the visibility that the
    // layout's applications had when editing began.
    static BerthixDockPreviewComposition previewComposition(
        const QList<BerthixDockLayoutItem> &items, bool hideNonRunning, const QList<BerthixDockApp> &runningApps,
        const QList<BerthixDockApp> &transientRunningApps, const BerthixGlobalIconConfig &globalIcons,
        const std::optional<BerthixDockEditSession> &editingSession);

    // A plain read-only picture of a Dock: every item as given, owned by the system.
    static BerthixDockPreviewComposition observedComposition(const QList<BerthixDockLayoutItem> &items);

private:
    // The target rules never add the Finder as an application tile: the Dock always shows it on its own.
    static bool isFinder(const QString &bundleID);
    static BerthixDockLayoutItem withGlobalIcons(const BerthixDockLayoutItem &item,
                                                 const BerthixGlobalIconConfig &globalIcons);
};
