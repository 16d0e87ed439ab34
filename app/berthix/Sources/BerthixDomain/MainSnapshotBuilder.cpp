// Building the main window's snapshot from the app state: what the dock strip shows, the app grid's list and the
// profile cards.
#include "AppState.h"

#include <BerthixDomain/DockLayoutEditor.h>
#include <BerthixDomain/LocalizedText.h>
#include <BerthixDomain/SortMode.h>
#include <BerthixDomain/TargetLayout.h>

using namespace BerthixDomain;

QList<BerthixDockApp> BerthixAppState::resolvedRunningApps(const QList<BerthixDockApp> &installedApps,
                                                           const QList<BerthixDockLayoutItem> &configuredItems,
                                                           const QList<BerthixDockApp> &runningApps)
{
    TextMap<BerthixDockApp> known;
    const auto learn = [&known](const BerthixDockApp &app) {
        if (!known.contains(app.bundleID()))
            known.insert(app.bundleID(), app);
    };
    for (const BerthixDockApp &app : installedApps)
        learn(app);
    for (const BerthixDockApp &app : BerthixDockLayoutEditor::apps(configuredItems))
        learn(app);

    QList<BerthixDockApp> resolved;
    resolved.reserve(runningApps.size());
    for (const BerthixDockApp &running : runningApps) {
        const auto match = known.constFind(running.bundleID());
        if (match == known.cend()) {
            resolved.append(running);
            continue;
        }
        const BerthixDockApp &catalog = match.value();
        resolved.append(BerthixDockApp(running.bundleID(), running.path(), running.name(), catalog.iconPath(),
                                       catalog.lastUsed(), catalog.useCount(), catalog.colorHue()));
    }
    return resolved;
}

BerthixMainSnapshot BerthixAppState::makeSnapshot(const std::optional<BerthixStatus> &status) const
{
    const BerthixDockGroupState group = activeGroup();
    const BerthixSortMode mode = berthixSortModeFromStored(m_config.gridSortMode, BerthixSortMode::recent);
    const std::optional<BerthixDockEditSession> &session = m_editingState.editingSession();
    const bool editing = session.has_value();

    const QList<BerthixDockLayoutItem> shownItems = BerthixDockTargetLayout::applyingGlobalIcons(
        editing ? session->draftItems() : group.configuredItems(), group.globalIcons());

    // The draft while editing; else the Dock as last read whenever one has been read, else the active profile.
    BerthixDockPreviewComposition composition;
    if (editing) {
        composition = BerthixDockTargetLayout::previewComposition(
            shownItems, group.hideNonRunning(), resolvedRunningApps(m_installedApps, shownItems, m_runningApps),
            resolvedRunningApps(m_installedApps, shownItems, session->baselineRunningApps()), group.globalIcons(),
            session);
    } else if (m_observedDockItems.isEmpty()) {
        const QList<BerthixDockApp> running =
            resolvedRunningApps(m_installedApps, group.configuredItems(), m_runningApps);
        composition = BerthixDockTargetLayout::previewComposition(group.configuredItems(), group.hideNonRunning(),
                                                                  running, running, group.globalIcons(), std::nullopt);
    } else {
        composition = BerthixDockTargetLayout::observedComposition(m_observedDockItems);
    }

    QList<BerthixDockLayoutItem> configuredItems;
    if (editing) {
        configuredItems = shownItems;
    } else {
        configuredItems.reserve(composition.items.size());
        for (const BerthixDockPreviewItemSnapshot &tile : std::as_const(composition.items))
            configuredItems.append(tile.item);
    }

    const QList<BerthixDockApp> sorted = BerthixAppListPresenter::sortedApps(
        group.installedPresentationApps(mode == BerthixSortMode::color), mode);
    const LocalizedSearchQuery query(m_searchQuery);
    QList<BerthixDockApp> gridApps;
    if (query.isEmpty()) {
        gridApps = sorted;
    } else {
        for (const BerthixDockApp &app : sorted) {
            if (query.isFoundIn(app.name()))
                gridApps.append(app);
        }
    }

    QList<BerthixProfilePreviewSnapshot> previews;
    for (const QString &name : m_config.profileOrder) {
        const auto card = m_groups.constFind(name);
        if (card != m_groups.cend())
            previews.append({name, card->configuredItems(), card->profile().createdAt});
    }

    return BerthixMainSnapshot{
        editing,
        group.hideNonRunning(),
        m_dockSyncState,
        m_canUndoProfileDeletion,
        toRaw(mode),
        m_config.globalIcons.activeStyle,
        m_config.globalIcons.revision,
        status.value_or(m_status),
        std::move(configuredItems),
        group.configuredItems(),
        std::move(composition.items),
        editing ? std::move(composition.hiddenDraftItems) : QList<BerthixHiddenDockItemSnapshot>(),
        std::move(previews),
        BerthixDockLayoutEditor::apps(shownItems),
        std::move(gridApps),
        sorted.size(),
        m_searchQuery,
        m_config.scanPaths,
        m_runningBundleIDs,
        group.customIconBundleIDs(),
    };
}
