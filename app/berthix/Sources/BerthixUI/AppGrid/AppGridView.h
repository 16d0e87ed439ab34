#pragma once

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <optional>
#include <vector>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>

#include "../DockStrip/DockImageProvider.h"
#include "AppGridEntry.h"
#include "AppGridLayoutPolicy.h"

class BerthixAppGridCollectionItem;
class QZEmptyStateView;

// The installed applications as icon tiles in a scrolling grid, after a small and a large spacer, or an empty state
// while the catalog holds nothing. Cells exist only for the rows in view and are reused as the grid scrolls; an
// update whose render key is unchanged only reconfigures the cells in view. While editing, a tile is added with its
// badge, a click, a drag onto the dock strip, or Return, Space and Enter on the selected tile. A rebuild selects
// nothing, and a cell whose application stays in view moves with it and keeps its picture. Main thread only.
class BerthixAppGridView final : public QScrollArea
{
public:
    explicit BerthixAppGridView(QWidget *parent = nullptr);
    ~BerthixAppGridView() override;

    // Adds this layout item to the edited profile.
    std::function<void(const BerthixDockLayoutItem &)> onAddItem;
    // Handed to every tile that is configured from now on.
    BerthixDockImageProvider imageProvider;

    // `hasCatalogContent` says whether the catalog holds any application at all, whatever `apps` holds;
    // `isCatalogLoading` that it has not been read yet, so a grid without content says that it is looking for
    // applications instead of that there are none.
    void update(const QList<BerthixDockApp> &apps, const QSet<QString> &runningBundleIDs,
                const QSet<QString> &pinnedBundleIDs, qint64 iconRevision, bool isEditing, bool hasCatalogContent,
                bool isCatalogLoading = false);
    using QWidget::update;
    void refreshLocalization();

    // What the grid renders, for hosts and tests.
    qsizetype renderedTileCount() const { return qsizetype(m_visibleItems.size()); }
    qsizetype totalItemCount() const { return m_entries.size(); }
    QSet<QString> renderedBundleIDs() const;
    // The tile object and the icon image of the cell in view that shows this application.
    std::optional<quintptr> renderedTileIdentifier(const QString &bundleID) const;
    std::optional<qint64> renderedIconImageIdentifier(const QString &bundleID) const;
    // The cells in view, by entry index.
    const QMap<qsizetype, BerthixAppGridCollectionItem *> &visibleItems() const { return m_visibleItems; }
    std::optional<qsizetype> selectedIndex() const { return m_selectedIndex; }
    const QList<BerthixAppGridEntry> &entries() const { return m_entries; }
    // The key of what the entries were built from, written out.
    QStringList renderKey() const;
    const std::optional<BerthixAppGridLayoutMetrics> &lastLayoutMetrics() const { return m_lastLayoutMetrics; }
    QZEmptyStateView *emptyState() const { return m_emptyState; }
    QWidget *collectionView() const { return m_canvas; }
    // Cells made since the grid was built: scrolling reuses them.
    int createdItemCount() const { return m_createdItemCount; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPlaceholderTexts();
    void reflow();
    void reconfigureVisibleItems();
    void reloadVisibleItems();
    void recycleUnplacedItems();
    void placeVisibleItems();
    BerthixAppGridCollectionItem *takeItem();
    void recycle(BerthixAppGridCollectionItem *item);
    void configure(BerthixAppGridCollectionItem &item, qsizetype index);
    std::optional<QString> visibleAnchor() const;
    void restoreAnchor(const std::optional<QString> &anchor);
    void select(qsizetype index);
    void updateSelectedItem();
    void scrollToItem(qsizetype index, bool toTop);
    void activateSelection();
    QRectF visibleRect() const;

    QWidget *m_canvas;
    QZEmptyStateView *m_emptyState;
    QList<BerthixAppGridEntry> m_entries;
    // The icon revision the entries were last built at; none before the first build. With the entries it is the
    // render key, compared entry by entry instead of being written out at every update.
    std::optional<qint64> m_entriesIconRevision;
    QSet<QString> m_runningBundleIDs;
    QSet<QString> m_pinnedBundleIDs;
    bool m_isEditing = false;
    bool m_isCatalogLoading = false;
    qint64 m_iconRevision = 0;
    std::optional<BerthixAppGridLayoutMetrics> m_lastLayoutMetrics;
    QMap<qsizetype, BerthixAppGridCollectionItem *> m_visibleItems;
    std::vector<BerthixAppGridCollectionItem *> m_reusableItems;
    // Between a reload and the placement after it: the cells that were in view, by their entries' identities.
    QMultiHash<QString, BerthixAppGridCollectionItem *> m_cellsAwaitingEntries;
    std::optional<qsizetype> m_selectedIndex;
    int m_createdItemCount = 0;
};
