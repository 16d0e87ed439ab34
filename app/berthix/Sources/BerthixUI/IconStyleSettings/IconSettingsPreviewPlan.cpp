/*
 * Decides what the style cards and the Dock picture show before anything is rendered. sampleApps
 * picks up to sampleLimit applications for the cards, keeping earlier picks first; plan splits the
 * Dock tiles into those whose styled icon the store already holds, swapped in through styledTile,
 * and those left pending for a render.
 */
#include "IconSettingsPreviewPlan.h"

#include <BerthixDomain/CanonicalText.h>

#include "IconSettingsPreviewImageStore.h"

QList<BerthixDockApp> BerthixIconSettingsPreviewPlan::sampleApps(const QList<BerthixDockApp> &previous,
                                                                 const BerthixIconSettingsState &state)
{
    QList<BerthixDockApp> candidates;
    BerthixDomain::TextMap<qsizetype> candidateIndex;
    // The first offer of a bundle identifier wins, so the preview's samples take precedence over
    // listed applications and those over Dock tiles.
    const auto offer = [&](const BerthixDockApp &app) {
        if (candidateIndex.contains(app.bundleID()))
            return;
        candidateIndex.insert(app.bundleID(), candidates.size());
        candidates.append(app);
    };
    for (const BerthixDockApp &app : state.dockPreview.styleSampleApps)
        offer(app);
    for (const BerthixIconSettingsItem &item : state.items)
        offer(item.app);
    for (const BerthixDockPreviewItemSnapshot &tile : state.dockPreview.items)
        if (const std::optional<BerthixDockApp> app = tile.item.asDockApp())
            offer(*app);

    QList<BerthixDockApp> result;
    BerthixDomain::TextSet taken;
    // Previous samples still offered keep their place but take the fresh record; e.g. previous A,
    // B with candidates C, A, D gives A, C, D, since B is no longer offered.
    for (const BerthixDockApp &app : previous) {
        const auto found = candidateIndex.constFind(app.bundleID());
        if (found == candidateIndex.constEnd() || taken.contains(app.bundleID()))
            continue;
        result.append(candidates.at(*found));
        taken.insert(app.bundleID());
    }
    for (const BerthixDockApp &candidate : candidates) {
        if (result.size() >= sampleLimit)
            break;
        if (!taken.contains(candidate.bundleID())) {
            result.append(candidate);
            taken.insert(candidate.bundleID());
        }
    }
    // Trims the result when more than sampleLimit previous samples were kept.
    return result.mid(0, sampleLimit);
}

BerthixDockPreviewItemSnapshot BerthixIconSettingsPreviewPlan::styledTile(const BerthixDockPreviewItemSnapshot &tile,
                                                                          const BerthixDockApp &app, const QString &key)
{
    // The same application with its icon path replaced by the store key, which the strip's loader
    // answers from the store.
    const BerthixDockApp styled(app.bundleID(), app.path(), app.name(), key, app.lastUsed(), app.useCount(),
                                app.colorHue());
    return BerthixDockPreviewItemSnapshot{tile.identity, BerthixDockLayoutItem::fromApp(styled), tile.ownership};
}

BerthixIconSettingsPreviewPlan::Plan BerthixIconSettingsPreviewPlan::plan(
    const QList<BerthixDockPreviewItemSnapshot> &tiles, BerthixIconStyleID style,
    BerthixIconSettingsPreviewImageStore &store)
{
    Plan result{tiles, {}};
    for (qsizetype index = 0; index < tiles.size(); ++index) {
        const std::optional<BerthixDockApp> app = tiles.at(index).item.asDockApp();
        if (!app)
            continue;
        const QString key = BerthixIconSettingsPreview::key(style, *app);
        // The lookup also marks a stored icon as recently used; tiles that are not applications
        // stay as they were.
        if (store.data(key))
            result.tiles[index] = styledTile(tiles.at(index), *app, key);
        else
            result.pending.append({index, *app, key});
    }
    return result;
}
