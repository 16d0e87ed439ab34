#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyConfiguration();
    void renderWhenSized();
    void renderItems();
    BerthixDockStripMetrics layoutMetrics() const;
    void applyLayoutMetrics(const BerthixDockStripMetrics &metrics);
    void placeTiles();
    BerthixDockStripTile *tileAt(QPointF point) const;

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
    std::vector<std::unique_ptr<BerthixDockStripTile>> m_tiles;
    QPointer<BerthixDockStripTile> m_pressedTile;
    QPointer<BerthixDockStripTile> m_focusedTile;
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
