/*
 * Part of BerthixDockStripView that keeps its tile widgets in step with m_items. Tiles are updated
 * in place when only presentation or geometry changed, matched by identity when items were
 * reordered, added or removed, or rebuilt from scratch. m_tiles runs parallel to m_items, and
 * m_renderedItems is read as the items the current tiles show, index for index, so old tiles can
 * be paired with their items. Each icon tile's configuration and actions are derived here from the
 * strip's configuration and its running and custom-icon sets. Their callbacks hold a guarded
 * pointer and do nothing once the strip is gone.
 */
#include "DockStripView.h"

#include <QtCore/QTimer>

#include <cmath>

#include "DockAccessoryTileView.h"
#include "DockStripDecorations.h"
#include "DockStripTargetResolvers.h"
#include "IconItemTileView.h"

QSizeF BerthixDockStripView::tileSizeFor(const BerthixDockStripItem &item, const BerthixDockStripMetrics &metrics) const
{
    // The width follows the item's own base width and the height the configured tile height, both
    // at the fitted scale.
    return {item.baseDockWidth() * metrics.scale, m_configuration.tileBaseHeight * metrics.scale};
}

void BerthixDockStripView::updatePresentationInPlace(const BerthixDockStripMetrics &metrics)
{
    // The in-place paths assume one tile per item at the same index; when the counts differ they
    // do nothing.
    if (static_cast<qsizetype>(m_tiles.size()) != m_items.size())
        return;
    for (qsizetype index = 0; index < m_items.size(); ++index)
        updatePresentation(m_items[index], *m_tiles[index], index, metrics);
}

void BerthixDockStripView::updateGeometryInPlace(const BerthixDockStripMetrics &metrics)
{
    if (static_cast<qsizetype>(m_tiles.size()) != m_items.size())
        return;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        BerthixDockStripTile &tile = *m_tiles[index];
        tile.updateTileSize(tileSizeFor(m_items[index], metrics));
        if (tile.kind() == BerthixDockStripTile::Kind::accessory) {
            auto &accessory = static_cast<BerthixDockAccessoryTileView &>(tile);
            // Accessory tiles are rescaled only when the scale moved by more than a thousandth,
            // the same precision the geometry key uses.
            if (std::abs(accessory.scale() - metrics.scale) > 0.001)
                accessory.setScale(metrics.scale);
        } else if (tile.kind() == BerthixDockStripTile::Kind::icon) {
            // Icon tiles get the new scale and icon size; divider tiles only change size here.
            static_cast<BerthixIconItemTileView &>(tile).updateGeometry(metrics.scale, m_configuration.iconBaseSize);
        }
    }
}

void BerthixDockStripView::updatePresentation(const BerthixDockStripItem &item, BerthixDockStripTile &tile,
                                              qsizetype index, const BerthixDockStripMetrics &metrics)
{
    // The size is set first, then the edit state by kind. An icon tile receives a fresh
    // configuration and action set, which rebinds its callbacks to the new visual index.
    tile.updateTileSize(tileSizeFor(item, metrics));
    const bool isEditing = m_configuration.mode == BerthixItemDisplayMode::edit;
    switch (tile.kind()) {
    case BerthixDockStripTile::Kind::accessory: {
        auto &accessory = static_cast<BerthixDockAccessoryTileView &>(tile);
        if (std::abs(accessory.scale() - metrics.scale) > 0.001)
            accessory.setScale(metrics.scale);
        accessory.setEditing(isEditing);
        break;
    }
    case BerthixDockStripTile::Kind::divider:
        static_cast<BerthixDockSectionDividerView &>(tile).setEditing(isEditing);
        break;
    case BerthixDockStripTile::Kind::icon:
        // canReuse pairs icon tiles only with icon items, but the in-place path pairs by index
        // alone, so the payload is checked before the cast is used.
        if (const BerthixDockStripIcon *icon = item.iconPayload())
            static_cast<BerthixIconItemTileView &>(tile).update(iconTileConfiguration(*icon, metrics),
                                                                iconTileActions(*icon, index));
        break;
    }
}

bool BerthixDockStripView::canReuse(const BerthixDockStripTile &tile, const BerthixDockStripItem &renderedItem,
                                    const BerthixDockStripItem &nextItem)
{
    // Identity must match first. Two icons with the same identity can then share a tile whatever
    // else changed, because updatePresentation reconfigures it completely.
    if (renderedItem.identity() != nextItem.identity())
        return false;
    if (renderedItem.iconPayload() && nextItem.iconPayload())
        return tile.kind() == BerthixDockStripTile::Kind::icon;
    // Accessories must be fully equal, because updatePresentation only resizes, rescales and sets
    // editing on these tiles. The tile kind must also fit: a divider tile for a section divider
    // and an accessory tile for the rest.
    const BerthixDockPreviewAccessory *rendered = renderedItem.accessoryPayload();
    const BerthixDockPreviewAccessory *next = nextItem.accessoryPayload();
    if (!rendered || !next || !(*rendered == *next))
        return false;
    return tile.kind()
           == (next->kind() == BerthixDockPreviewAccessoryKind::sectionDivider ? BerthixDockStripTile::Kind::divider
                                                                               : BerthixDockStripTile::Kind::accessory);
}

void BerthixDockStripView::reconcileItemsByIdentity(const BerthixDockStripMetrics &metrics,
                                                    std::optional<qsizetype> insertedIndex)
{
    struct PoolEntry
    {
        BerthixDockStripItem item;
        std::unique_ptr<BerthixDockStripTile> tile;
    };
    std::vector<PoolEntry> pool;
    // Pairs old items with their tiles up to the shorter of the two lists. The pool owns the tiles
    // while m_tiles is rebuilt, and tiles left unmatched are destroyed when the pool goes out of
    // scope.
    const qsizetype paired = std::min(m_renderedItems.size(), static_cast<qsizetype>(m_tiles.size()));
    for (qsizetype index = 0; index < paired; ++index)
        pool.push_back({m_renderedItems[index], std::move(m_tiles[index])});
    m_tiles.clear();
    // The empty label is shown exactly when there are no items.
    m_showsEmptyLabel = m_items.isEmpty();

    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const BerthixDockStripItem &item = m_items[index];
        // The earliest match is taken, so duplicates keep their relative order.
        const auto match = std::find_if(pool.begin(), pool.end(), [&item](const PoolEntry &entry) {
            // Because an icon tile follows its identity, a tile moved from index 2 to 0 is reused
            // and only reconfigured for its new index.
            return entry.tile && canReuse(*entry.tile, entry.item, item);
        });
        std::unique_ptr<BerthixDockStripTile> tile;
        if (match != pool.end()) {
            tile = std::move(match->tile);
            // Erasing the entry keeps one tile from being claimed by two items with the same
            // identity.
            pool.erase(match);
            updatePresentation(item, *tile, index, metrics);
        } else {
            tile = makeTile(item, index, metrics);
        }
        // Runs for reused and new tiles alike, so a reused tile that lands on the inserted index
        // also animates.
        animateInsertionIfNeeded(*tile, index, insertedIndex);
        m_tiles.push_back(std::move(tile));
    }
}

void BerthixDockStripView::rebuildAllItems(const BerthixDockStripMetrics &metrics,
                                           std::optional<qsizetype> insertedIndex)
{
    // Clearing m_tiles first destroys every old tile, so nothing is reused and each item gets a
    // new tile.
    m_tiles.clear();
    m_showsEmptyLabel = m_items.isEmpty();
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        std::unique_ptr<BerthixDockStripTile> tile = makeTile(m_items[index], index, metrics);
        animateInsertionIfNeeded(*tile, index, insertedIndex);
        m_tiles.push_back(std::move(tile));
    }
}

std::unique_ptr<BerthixDockStripTile> BerthixDockStripView::makeTile(const BerthixDockStripItem &item, qsizetype index,
                                                                     const BerthixDockStripMetrics &metrics)
{
    // Counts only tiles built here; tiles reused by reconciliation do not add to it.
    ++m_createdTileCount;
    const bool isEditing = m_configuration.mode == BerthixItemDisplayMode::edit;
    std::unique_ptr<BerthixDockStripTile> tile;
    if (const BerthixDockStripIcon *icon = item.iconPayload()) {
        tile = std::make_unique<BerthixIconItemTileView>(iconTileConfiguration(*icon, metrics),
                                                         iconTileActions(*icon, index));
    } else if (item.accessoryPayload()->kind() == BerthixDockPreviewAccessoryKind::sectionDivider) {
        // Section dividers get their own view. Any other accessory gets an accessory tile drawn at
        // the current scale through the strip's image provider.
        tile = std::make_unique<BerthixDockSectionDividerView>(isEditing);
    } else {
        tile = std::make_unique<BerthixDockAccessoryTileView>(*item.accessoryPayload(), metrics.scale, isEditing,
                                                              m_imageProvider);
    }
    tile->setTileSize(tileSizeFor(item, metrics));
    // Any change in a tile schedules a repaint of the whole strip.
    connect(tile.get(), &BerthixDockStripTile::changed, this, qOverload<>(&QWidget::update));
    return tile;
}

void BerthixDockStripView::animateInsertionIfNeeded(BerthixDockStripTile &tile, qsizetype index,
                                                    std::optional<qsizetype> insertedIndex)
{
    // Only the icon tile at the inserted index animates; accessories and dividers never do.
    if (insertedIndex != index || tile.kind() != BerthixDockStripTile::Kind::icon)
        return;
    ++m_insertionAnimationCount;
    auto *iconTile = static_cast<BerthixIconItemTileView *>(&tile);
    // Started after the render that placed the tile; a tile released meanwhile takes the call with it. With Reduce
    // Motion the tile simply appears; the edit-mode wiggle is not affected.
    QTimer::singleShot(0, iconTile, [iconTile] { iconTile->animateInsertion(); });
}

BerthixIconItemTileConfiguration BerthixDockStripView::iconTileConfiguration(
    const BerthixDockStripIcon &icon, const BerthixDockStripMetrics &metrics) const
{
    const std::optional<BerthixDockApp> app = icon.item.app();
    // The item is copied so the preview can drop the icon path without changing the stored item.
    BerthixDockIconItem shown = icon.item;
    // The dock preview draws the icon the Dock will show: a custom icon file only once it is applied.
    if (app && m_configuration.context == BerthixItemDisplayContext::dockPreview
        && !m_customIconBundleIDs.contains(app->bundleID()))
        shown = BerthixDockIconItem::fromApp(BerthixDockApp(app->bundleID(), app->path(), app->name(), std::nullopt,
                                                            app->lastUsed(), app->useCount(), app->colorHue()));
    // isInDock follows from having a draft index. In edit mode an application that is not running
    // is marked as excluded from the current result; outside edit mode nothing is marked.
    BerthixDockIconItemState state;
    state.isRunning = app && m_runningBundleIDs.contains(app->bundleID());
    state.isInDock = icon.draftIndex.has_value();
    state.hasCustomIcon = app && m_customIconBundleIDs.contains(app->bundleID());
    state.isExcludedFromCurrentResult =
        m_configuration.mode == BerthixItemDisplayMode::edit && app && !m_runningBundleIDs.contains(app->bundleID());
    state.editBehavior = icon.editBehavior;

    BerthixIconItemTileConfiguration configuration{
        .presentation = {std::move(shown), m_configuration.context, m_configuration.mode, state},
        .scale = metrics.scale,
        .iconBaseSize = m_configuration.iconBaseSize,
        .showsLabel = m_configuration.showsLabels,
        .lazyIcon = false,
        .dragPayload = std::nullopt,
        .imageProvider = m_imageProvider,
    };
    // A drag payload exists only when the strip is a drag source and the icon is not locked. It
    // carries the draft index, widened to qint64, when there is one.
    if (m_configuration.dragSource && icon.editBehavior != BerthixDockItemEditBehavior::locked)
        configuration.dragPayload = BerthixDockDragPayload(
            icon.item.layoutItem(), *m_configuration.dragSource,
            icon.draftIndex ? std::optional<qint64>(*icon.draftIndex) : std::nullopt, std::nullopt);
    return configuration;
}

BerthixIconItemTileActions BerthixDockStripView::iconTileActions(const BerthixDockStripIcon &icon,
                                                                 qsizetype visualIndex)
{
    // The actions hold a QPointer rather than this, so each one checks that the strip still exists
    // before touching it.
    QPointer<BerthixDockStripView> strip(this);
    BerthixIconItemTileActions actions;
    if (icon.editBehavior == BerthixDockItemEditBehavior::pinnable) {
        // The draft insertion index is computed when the pin action fires, from the strip's items
        // and draft count at that moment, not from those at build time.
        actions.add = [strip, item = icon.item, visualIndex](const BerthixDockIconItem &) {
            if (strip && strip->onPinItem)
                strip->onPinItem(item, BerthixDockDraftGap::draftInsertionIndex(strip->m_items, visualIndex,
                                                                                strip->m_configuration.draftItemCount));
        };
    }
    // Remove and move act on the draft index, so only icons inside the draft get them.
    if (const std::optional<qsizetype> draftIndex = icon.draftIndex) {
        const qsizetype index = *draftIndex;
        actions.remove = [strip, index] {
            if (strip && strip->onRemoveItem)
                strip->onRemoveItem(index);
        };
        actions.moveLeft = [strip, index] {
            if (strip && strip->onMoveItem)
                strip->onMoveItem(index, BerthixMoveDirection::left);
        };
        actions.moveRight = [strip, index] {
            if (strip && strip->onMoveItem)
                strip->onMoveItem(index, BerthixMoveDirection::right);
        };
    }
    // Reorder actions use the visual index captured now. reorderEnded passes the final point
    // through updateInternalReorder before finishing, so the last pointer position is applied.
    if (icon.editBehavior != BerthixDockItemEditBehavior::locked) {
        actions.reorderBegan = [strip, visualIndex](QPointF windowPoint) {
            if (strip)
                strip->beginInternalReorder(visualIndex, windowPoint);
        };
        actions.reorderChanged = [strip, visualIndex](QPointF windowPoint) {
            if (strip)
                strip->updateInternalReorder(visualIndex, windowPoint);
        };
        actions.reorderEnded = [strip, visualIndex](QPointF windowPoint) {
            if (!strip)
                return;
            strip->updateInternalReorder(visualIndex, windowPoint);
            strip->finishInternalReorder(visualIndex);
        };
    }
    const std::optional<BerthixDockApp> app = icon.item.app();
    const QString bundleID = app ? app->bundleID() : QString();
    // Every icon gets the icon actions, but they do nothing for a tile without an application,
    // because its bundle ID is empty.
    actions.changeIcon = [strip, bundleID] {
        if (strip && !bundleID.isEmpty() && strip->onChangeIcon)
            strip->onChangeIcon(bundleID);
    };
    actions.resetIcon = [strip, bundleID] {
        if (strip && !bundleID.isEmpty() && strip->onResetIcon)
            strip->onResetIcon(bundleID);
    };
    return actions;
}
