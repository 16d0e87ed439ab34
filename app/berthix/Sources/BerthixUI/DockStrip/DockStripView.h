#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <BerthixDomain/DockLayoutEditor.h>

#include "DockImageProvider.h"
#include "DockStripConfiguration.h"
#include "DockStripDecorations.h"
#include "DockStripItem.h"
#include "DockStripLayout.h"
#include "IconItemTileConfiguration.h"

class BerthixDockStripTile;
class QMimeData;
class QVariantAnimation;
class BerthixIconItemTileView;

// The editable picture of the Dock: one row of tiles on a glass slab, shrunk uniformly to fit its space and never
// scrolled sideways. Callers hand it complete snapshots as often as they like; three keys decide whether nothing
// changed, whether the living tiles only need new presentation values or sizes, or whether the set of tiles
// changed, in which case the tiles are matched by identity so they keep their icons and animations. Gestures come
// back through the hooks as draft indices.
class BerthixDockStripView : public QWidget
{
    Q_OBJECT

public:
    explicit BerthixDockStripView(QWidget *parent = nullptr);
    ~BerthixDockStripView() override;

    // Hooks, read when a gesture fires; an unset hook makes the gesture do nothing.
    std::function<void(qsizetype draftIndex)> onRemoveItem;
    std::function<void(qsizetype draftIndex, BerthixMoveDirection direction)> onMoveItem;
    std::function<void(const BerthixDockIconItem &item, qsizetype draftIndex)> onInsertItem;
    std::function<void(const BerthixDockIconItem &item, qsizetype draftIndex)> onPinItem;
    std::function<void(qsizetype fromDraftIndex, qsizetype toDraftIndex)> onMoveItemToIndex;
    std::function<void(const QString &bundleID)> onChangeIcon;
    std::function<void(const QString &bundleID)> onResetIcon;

    // Handed to every tile made from now on and to icon tiles at every presentation update.
    void setImageProvider(BerthixDockImageProvider provider) { m_imageProvider = std::move(provider); }
    const BerthixDockImageProvider &imageProvider() const { return m_imageProvider; }

    using QWidget::update;
    void update(const QList<BerthixDockStripItem> &stripItems, const QSet<QString> &runningBundleIDs,
                const QSet<QString> &customIconBundleIDs, qint64 iconRevision,
                const BerthixDockStripConfiguration &configuration);
    // Plain icon items: in the dock preview they are the draft in order; elsewhere they are locked.
    void update(const QList<BerthixDockIconItem> &items, const QSet<QString> &runningBundleIDs,
                const QSet<QString> &customIconBundleIDs, qint64 iconRevision,
                const BerthixDockStripConfiguration &configuration);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    double preferredContentWidth() const;

    // What the strip shows, for hosts and tests.
    const BerthixDockStripConfiguration &configuration() const { return m_configuration; }
    qsizetype renderedItemCount() const { return m_items.size(); }
    qint64 iconRevision() const { return m_iconRevision; }
    bool isShowingEmptyState() const { return m_showsEmptyLabel; }
    QList<BerthixDockStripTile *> arrangedItemViews() const;
    QList<QRectF> renderedViewFrames() const;
    double renderedScale() const { return m_currentScale; }
    QRectF renderedCanvasFrame() const { return m_canvasFrame; }
    BerthixIconItemTileView *iconTile(const QString &bundleID) const;
    QList<BerthixIconItemTileView *> tileViews() const;
    const BerthixDockGlassBackgroundView &glassBackground() const { return m_glass; }
    // Tiles made since the strip was built, and renders that changed the set of tiles.
    int createdTileCount() const { return m_createdTileCount; }
    int tileSetRenderCount() const { return m_tileSetRenderCount; }
    // Insertions scheduled to pop in, since the strip was built.
    int insertionAnimationCount() const { return m_insertionAnimationCount; }
    // The tile being moved within the strip, its landing gap, and the lifted copy that follows the pointer.
    bool isInternalReorderRunning() const { return m_internalReorderSourceIndex.has_value(); }
    std::optional<qsizetype> internalReorderTargetIndex() const { return m_internalReorderTargetIndex; }
    QRectF internalReorderProxyFrame() const { return m_reorderProxy ? m_proxyFrame : QRectF(); }
    // The gap marked for a drop or a moved tile; none while no gap is shown.
    std::optional<qsizetype> dropInsertionIndex() const { return m_dropInsertionIndex; }
    QRectF dropPlaceholderFrame() const { return m_placeholderFrame; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Qt names a drag's source only when the drag began in this process; a drag of any other program is refused.
    virtual bool isFromThisProcess(const QDropEvent &event) const;

private:
    void applyConfiguration();
    void renderWhenSized();
    void renderItems();
    BerthixDockStripMetrics layoutMetrics() const;
    void applyLayoutMetrics(const BerthixDockStripMetrics &metrics);
    void placeTiles();
    BerthixDockStripTile *tileAt(QPointF point) const;
    // Tells the tile under the pointer, and the one it left.
    void hover(BerthixDockStripTile *tile);

    // The drop target: what a drag over the strip is offered, the gap it marks and what a drop raises.
    std::optional<BerthixDockDragPayload> acceptedPayload(const QMimeData *mimeData, bool fromThisProcess) const;
    Qt::DropAction dragOperation(const QMimeData *mimeData, bool fromThisProcess, QPointF point);
    bool performDrop(const BerthixDockDragPayload &payload, QPointF point);
    void showIndicator(qsizetype gap);
    void clearDropIndicator();

    // The internal reorder: a lifted copy of a tile follows the pointer while the others slide apart; renders wait
    // until the copy has settled.
    void beginInternalReorder(qsizetype index, QPointF windowPoint);
    void updateInternalReorder(qsizetype index, QPointF windowPoint);
    void finishInternalReorder(qsizetype index);
    void insertInternalPlaceholder(qsizetype reducedIndex, bool animated);
    void cancelInternalReorder(bool applyDeferredRender);
    void settleProxy();
    void paintReorderProxy(QPainter &painter) const;
    // A press whose release will never come: the strip was hidden or its window lost the focus.
    void abandonPointerGesture();

    // Work on the living tiles.
    void updatePresentationInPlace(const BerthixDockStripMetrics &metrics);
    void updateGeometryInPlace(const BerthixDockStripMetrics &metrics);
    void updatePresentation(const BerthixDockStripItem &item, BerthixDockStripTile &tile, qsizetype index,
                            const BerthixDockStripMetrics &metrics);
    static bool canReuse(const BerthixDockStripTile &tile, const BerthixDockStripItem &renderedItem,
                         const BerthixDockStripItem &nextItem);
    void reconcileItemsByIdentity(const BerthixDockStripMetrics &metrics, std::optional<qsizetype> insertedIndex);
    void rebuildAllItems(const BerthixDockStripMetrics &metrics, std::optional<qsizetype> insertedIndex);
    std::unique_ptr<BerthixDockStripTile> makeTile(const BerthixDockStripItem &item, qsizetype index,
                                                   const BerthixDockStripMetrics &metrics);
    QSizeF tileSizeFor(const BerthixDockStripItem &item, const BerthixDockStripMetrics &metrics) const;
    void animateInsertionIfNeeded(BerthixDockStripTile &tile, qsizetype index, std::optional<qsizetype> insertedIndex);

    // What one icon tile is told.
    BerthixIconItemTileConfiguration iconTileConfiguration(const BerthixDockStripIcon &icon,
                                                           const BerthixDockStripMetrics &metrics) const;
    BerthixIconItemTileActions iconTileActions(const BerthixDockStripIcon &icon, qsizetype visualIndex);

    BerthixDockImageProvider m_imageProvider;
    BerthixDockGlassBackgroundView m_glass;
    BerthixDockDropPlaceholderView m_dropPlaceholder;
    std::optional<qsizetype> m_dropInsertionIndex;
    QRectF m_placeholderFrame;
    std::optional<qsizetype> m_internalReorderSourceIndex;
    std::optional<qsizetype> m_internalReorderTargetIndex;
    QPointer<BerthixDockStripTile> m_internalReorderSourceTile;
    QList<QRectF> m_internalReorderInitialTileFrames;
    QPointF m_internalReorderGrabOffset;
    std::optional<QImage> m_reorderProxy;
    QRectF m_proxyFrame;
    // The gap in the row without the moved tile, and its size: the moved tile's.
    std::optional<qsizetype> m_reorderGapSlot;
    QSizeF m_reorderGapSize;
    bool m_isFinishingInternalReorder = false;
    // An update that arrived while a reorder ran, replayed by the clean-up.
    std::function<void()> m_deferredUpdate;
    bool m_hasDeferredLayoutDuringInternalReorder = false;
    QVariantAnimation *m_neighbourAnimation = nullptr;
    QVariantAnimation *m_settleAnimation = nullptr;
    std::vector<std::unique_ptr<BerthixDockStripTile>> m_tiles;
    QPointer<BerthixDockStripTile> m_pressedTile;
    QPointer<BerthixDockStripTile> m_focusedTile;
    QPointer<BerthixDockStripTile> m_hoveredTile;
    bool m_showsEmptyLabel = true;
    QString m_emptyText;

    QList<BerthixDockStripItem> m_items;
    QSet<QString> m_runningBundleIDs;
    QSet<QString> m_customIconBundleIDs;
    qint64 m_iconRevision = 0;
    BerthixDockStripConfiguration m_configuration;
    double m_currentScale = 1;
    QSizeF m_currentCanvasSize;
    QRectF m_canvasFrame;
    // The width of the row as last placed, an opened gap included.
    double m_rowWidth = 0;
    BerthixDockStripMetrics m_currentMetrics;
    QSizeF m_lastRenderSize;
    QStringList m_renderKey;
    QStringList m_pendingRenderKey;
    QStringList m_renderedGeometryKey;
    QStringList m_renderedPresentationKey;
    QStringList m_pendingPresentationKey;
    QList<BerthixDockStripItem> m_renderedItems;
    QStringList m_renderedItemIdentities;
    QStringList m_itemIdentities;
    QList<double> m_itemBaseWidths;
    bool m_hasRenderedItemSnapshot = false;

    int m_createdTileCount = 0;
    int m_tileSetRenderCount = 0;
    int m_insertionAnimationCount = 0;
};
