/*
 * The strip widget: it holds the model, decides how much to re-render, lays the tiles in a centred
 * row and forwards pointer and key events to them. update() stores the items and computes pending
 * keys. renderWhenSized calls renderItems once the widget has a size. renderItems updates tiles in
 * place, reconciles them or rebuilds them according to which keys changed, then placeTiles sets
 * every origin and paintEvent draws glass, gap, tiles, lifted copy and focus ring. While a reorder
 * runs, model updates and layout passes are held back and applied when it ends.
 */
#include "DockStripView.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>

#include <algorithm>
#include <cmath>

#include "DockStripAccessibility.h"
#include "DockStripDropTarget.h"
#include "DockStripKeys.h"
#include "DockStripTile.h"
#include "IconItemTileView.h"

namespace {

bool differs(double lhs, double rhs, double threshold)
{
    // Strictly greater: a difference equal to the threshold does not count.
    return std::abs(lhs - rhs) > threshold;
}

} // namespace

BerthixDockStripView::BerthixDockStripView(QWidget *parent)
    : QWidget(parent)
    , m_configuration(BerthixDockStripConfiguration::layoutPreview(false))
{
    BerthixDockStripAccessibility::install();
    // The keys act on the tile last clicked: until then the strip holds no place for them, so Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    // Never taller than its picture at full size; a host that has less room gets a smaller picture.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Every drag over the strip is asked about; the configuration decides whether it is offered anything.
    setAcceptDrops(true);
    // Tiles grow while the pointer rests on them.
    setMouseTracking(true);
    // The corner radius set here is unscaled until applyLayoutMetrics scales it.
    applyConfiguration();
}

BerthixDockStripView::~BerthixDockStripView() = default;

void BerthixDockStripView::applyConfiguration()
{
    // Unscaled radius; applyLayoutMetrics replaces it with the scaled one on the next render.
    m_glass.setCornerRadius(m_configuration.cornerRadius);
    m_glass.setShowsShadow(m_configuration.showsShadow);
    m_emptyText = m_configuration.emptyText;
}

void BerthixDockStripView::update(const QList<BerthixDockStripItem> &stripItems, const QSet<QString> &runningBundleIDs,
                                  const QSet<QString> &customIconBundleIDs, qint64 iconRevision,
                                  const BerthixDockStripConfiguration &configuration)
{
    // The tiles stay in the order the user made until the lifted copy has settled; then the model's order wins.
    if (isInternalReorderRunning()) {
        // Everything is captured by value. Each deferred update replaces the one before, so only
        // the latest model is applied.
        m_deferredUpdate = [this, stripItems, runningBundleIDs, customIconBundleIDs, iconRevision, configuration] {
            update(stripItems, runningBundleIDs, customIconBundleIDs, iconRevision, configuration);
        };
        return;
    }
    // Only the icon revision moved, over tiles that show their items already: each tile would be updated in place
    // with what it shows (tiles keep their pictures), so only the keys learn the revision. A start that puts a
    // hundred icons back moves it a hundred times, in every miniature of the sidebar.
    if (m_hasRenderedItemSnapshot && m_pendingRenderKey == m_renderKey && !m_renderKey.isEmpty()
        && stripItems == m_items && runningBundleIDs == m_runningBundleIDs
        && customIconBundleIDs == m_customIconBundleIDs && configuration == m_configuration) {
        m_iconRevision = iconRevision;
        // The key's first element is replaced with the new revision's. The non-empty check above
        // keeps first() valid.
        m_renderKey.first() = BerthixDockStripKeys::iconRevisionElement(iconRevision);
        m_pendingRenderKey = m_renderKey;
        return;
    }
    m_items = stripItems;
    m_runningBundleIDs = runningBundleIDs;
    m_customIconBundleIDs = customIconBundleIDs;
    m_iconRevision = iconRevision;
    m_configuration = configuration;
    // Identities and base widths are rebuilt for every item. They feed the reconcile test and the
    // layout and size hints.
    m_itemIdentities.clear();
    m_itemBaseWidths.clear();
    for (const BerthixDockStripItem &item : m_items) {
        m_itemIdentities.append(item.identity());
        m_itemBaseWidths.append(item.baseDockWidth());
    }
    m_pendingRenderKey = BerthixDockStripKeys::renderKey(m_items, m_customIconBundleIDs, m_iconRevision);
    m_pendingPresentationKey = BerthixDockStripKeys::presentationKey(m_items, m_configuration, m_runningBundleIDs);
    applyConfiguration();
    // The size hint depends on the base widths just rebuilt.
    updateGeometry();
    renderWhenSized();
}

void BerthixDockStripView::update(const QList<BerthixDockIconItem> &items, const QSet<QString> &runningBundleIDs,
                                  const QSet<QString> &customIconBundleIDs, qint64 iconRevision,
                                  const BerthixDockStripConfiguration &configuration)
{
    // In a dock preview each item's draft index is its position and it is editable. Elsewhere the
    // items carry no draft index and are locked.
    const bool isDraft = configuration.context == BerthixItemDisplayContext::dockPreview;
    QList<BerthixDockStripItem> stripItems;
    stripItems.reserve(items.size());
    for (qsizetype index = 0; index < items.size(); ++index) {
        const BerthixDockIconItem &item = items[index];
        stripItems.append(BerthixDockStripItem::icon(
            {item, item.identity(), isDraft ? std::optional<qsizetype>(index) : std::nullopt,
             isDraft ? BerthixDockItemEditBehavior::editable : BerthixDockItemEditBehavior::locked}));
    }
    update(stripItems, runningBundleIDs, customIconBundleIDs, iconRevision, configuration);
}

void BerthixDockStripView::renderWhenSized()
{
    if (isInternalReorderRunning()) {
        // The layout is only marked, and cancelInternalReorder runs it once the reorder ends.
        m_hasDeferredLayoutDuringInternalReorder = true;
        return;
    }
    // An unsized widget only repaints. A later resize that moves a side by more than a point
    // renders.
    if (width() > 1 && height() > 1)
        renderItems();
    else
        QWidget::update();
}

void BerthixDockStripView::renderItems()
{
    // Recorded first, so resizeEvent measures against the size this pass used.
    m_lastRenderSize = size();
    const BerthixDockStripMetrics metrics = layoutMetrics();
    const QStringList geometry = BerthixDockStripKeys::geometryKey(m_configuration, metrics);
    applyLayoutMetrics(metrics);

    // Same render key: only the presentation, or failing that only the geometry, is refreshed.
    // Neither changing leaves just the placing below.
    if (m_pendingRenderKey == m_renderKey) {
        if (m_pendingPresentationKey == m_renderedPresentationKey) {
            if (geometry != m_renderedGeometryKey)
                updateGeometryInPlace(metrics);
        } else {
            updatePresentationInPlace(metrics);
        }
    } else if (m_hasRenderedItemSnapshot && m_itemIdentities == m_renderedItemIdentities
               && m_renderedItems.size() == m_items.size() && static_cast<qsizetype>(m_tiles.size()) == m_items.size()
               && [this] {
                      for (qsizetype index = 0; index < m_items.size(); ++index) {
                          if (!canReuse(*m_tiles[index], m_renderedItems[index], m_items[index]))
                              return false;
                      }
                      return true;
                  }()) {
        updatePresentationInPlace(metrics);
        m_renderKey = m_pendingRenderKey;
    } else {
        // Only an edit-mode strip that has rendered before looks for a single inserted item.
        const std::optional<qsizetype> insertedIndex =
            m_configuration.mode == BerthixItemDisplayMode::edit && m_hasRenderedItemSnapshot
                ? BerthixDockStripKeys::insertedItemIndex(m_renderedItemIdentities, m_itemIdentities)
                : std::nullopt;
        // The drop gap is cleared before tiles are replaced.
        clearDropIndicator();
        // With a previous snapshot, tiles are matched by identity. Otherwise every tile is built
        // anew.
        if (m_hasRenderedItemSnapshot)
            reconcileItemsByIdentity(metrics, insertedIndex);
        else
            rebuildAllItems(metrics, insertedIndex);
        // Counts only passes that replaced the tile set.
        ++m_tileSetRenderCount;
        m_renderKey = m_pendingRenderKey;
        m_renderedItemIdentities = m_itemIdentities;
        m_hasRenderedItemSnapshot = true;
    }
    m_renderedGeometryKey = geometry;
    m_renderedPresentationKey = m_pendingPresentationKey;
    m_renderedItems = m_items;
    placeTiles();
    QWidget::update();
}

BerthixDockStripMetrics BerthixDockStripView::layoutMetrics() const
{
    const QSizeF preferred = BerthixDockStripCanvasLayoutPolicy::preferredSize(m_configuration, m_itemBaseWidths);
    // An unsized side falls back to the preferred size, at least 1.
    const double viewportWidth = width() > 1 ? width() : std::max(preferred.width(), 1.0);
    const double viewportHeight = height() > 1 ? height() : std::max(preferred.height(), 1.0);
    return BerthixDockStripCanvasLayoutPolicy::metrics(m_itemBaseWidths, QSizeF(viewportWidth, viewportHeight),
                                                       m_configuration.maximumScale, m_configuration.tileBaseHeight,
                                                       m_configuration.baseSpacing, m_configuration.contentInsets);
}

void BerthixDockStripView::applyLayoutMetrics(const BerthixDockStripMetrics &metrics)
{
    const double previousScale = m_currentScale;
    m_currentScale = metrics.scale;
    m_currentCanvasSize = metrics.canvasSize;
    // The glass is rescaled only when the scale moved by more than 0.001.
    if (differs(previousScale, metrics.scale, 0.001))
        m_glass.setGeometryScale(metrics.scale);
    m_glass.setCornerRadius(metrics.scale * m_configuration.cornerRadius);
    const QSizeF canvas(std::clamp(m_currentCanvasSize.width(), 0.0, static_cast<double>(width())),
                        std::clamp(m_currentCanvasSize.height(), 0.0, static_cast<double>(height())));
    // The canvas is clipped to the widget and centred: a 500×60 canvas in a 400×80 widget gives
    // 400×60 at (0, 10).
    m_canvasFrame = QRectF(QPointF((width() - canvas.width()) * 0.5, (height() - canvas.height()) * 0.5), canvas);
    // Spacing and insets keep their old values through changes of 0.001 or less.
    if (differs(metrics.spacing, m_currentMetrics.spacing, 0.001))
        m_currentMetrics.spacing = metrics.spacing;
    const QMarginsF &insets = metrics.contentInsets;
    const QMarginsF &current = m_currentMetrics.contentInsets;
    if (differs(insets.left(), current.left(), 0.001) || differs(insets.top(), current.top(), 0.001)
        || differs(insets.right(), current.right(), 0.001) || differs(insets.bottom(), current.bottom(), 0.001))
        m_currentMetrics.contentInsets = insets;
    m_currentMetrics.scale = metrics.scale;
    m_currentMetrics.canvasSize = metrics.canvasSize;
    m_currentMetrics.displayScale = metrics.displayScale;
}

// The row is centred in the strip, as the canvas is, with the tiles centred vertically. A marked gap takes its place
// in the row; a tile being moved leaves it and keeps its frame, hidden, while its copy follows the pointer.
void BerthixDockStripView::placeTiles()
{
    // The source tile is left out of the row, so its frame stays where the lift found it.
    QList<BerthixDockStripTile *> row;
    for (const auto &tile : m_tiles) {
        if (tile.get() != m_internalReorderSourceTile)
            row.append(tile.get());
    }
    // During a reorder the gap is the reorder slot with the source's size. Otherwise it is the
    // drop gap with the placeholder's scaled size.
    const std::optional<qsizetype> gap = isInternalReorderRunning() ? m_reorderGapSlot : m_dropInsertionIndex;
    const QSizeF gapSize =
        isInternalReorderRunning() ? m_reorderGapSize : BerthixDockStripDropTarget::placeholderSize(m_currentScale);
    const qsizetype slots = row.size() + (gap ? 1 : 0);
    double rowWidth = m_currentMetrics.contentInsets.left() + m_currentMetrics.contentInsets.right();
    for (const BerthixDockStripTile *tile : row)
        rowWidth += tile->tileSize().width();
    if (gap)
        rowWidth += gapSize.width();
    // Example: insets 8 and 8, three 50-wide tiles, a 50 gap and spacing 10 give 16 + 150 + 50 +
    // 30 = 246.
    if (slots > 0)
        rowWidth += m_currentMetrics.spacing * static_cast<double>(slots - 1);
    m_rowWidth = rowWidth;
    // In a 300-wide strip, that row starts its first slot at 27 + 8 = 35. A row wider than the
    // strip starts left of 0.
    double x = (width() - rowWidth) * 0.5 + m_currentMetrics.contentInsets.left();
    const double centreY = height() * 0.5;
    // An empty frame means no gap. settleProxy and paintEvent both test for it.
    m_placeholderFrame = QRectF();
    // The loop runs one past the last tile so that a gap at the end is still placed.
    for (qsizetype index = 0; index <= row.size(); ++index) {
        // A gap index outside the row is clamped to its nearest end.
        if (gap && std::clamp<qsizetype>(*gap, 0, row.size()) == index) {
            m_placeholderFrame = QRectF(QPointF(x, centreY - gapSize.height() * 0.5), gapSize);
            x += gapSize.width() + m_currentMetrics.spacing;
        }
        if (index == row.size())
            break;
        row[index]->setOrigin(QPointF(x, centreY - row[index]->tileSize().height() * 0.5));
        x += row[index]->tileSize().width() + m_currentMetrics.spacing;
    }
}

QSize BerthixDockStripView::sizeHint() const
{
    const QSizeF preferred = BerthixDockStripCanvasLayoutPolicy::preferredSize(m_configuration, m_itemBaseWidths);
    // Rounded up, so the widget is never offered less than the preferred size.
    return QSize(static_cast<int>(std::ceil(preferred.width())), static_cast<int>(std::ceil(preferred.height())));
}

QSize BerthixDockStripView::minimumSizeHint() const
{
    // The fit shrinks the row to any size.
    return QSize(0, 1);
}

double BerthixDockStripView::preferredContentWidth() const
{
    // Unlike sizeHint, the width is not rounded.
    return BerthixDockStripCanvasLayoutPolicy::preferredSize(m_configuration, m_itemBaseWidths).width();
}

QList<BerthixDockStripTile *> BerthixDockStripView::arrangedItemViews() const
{
    QList<BerthixDockStripTile *> views;
    views.reserve(static_cast<qsizetype>(m_tiles.size()));
    // Every tile kind, in row order, including one lifted by a reorder.
    for (const auto &tile : m_tiles)
        views.append(tile.get());
    return views;
}

QList<QRectF> BerthixDockStripView::renderedViewFrames() const
{
    QList<QRectF> frames;
    // Includes the lifted tile's frame. beginInternalReorder takes these before the gap opens.
    for (const auto &tile : m_tiles)
        frames.append(tile->frame());
    return frames;
}

BerthixIconItemTileView *BerthixDockStripView::iconTile(const QString &bundleID) const
{
    // The first icon tile with that bundle ID; nullptr when none has it.
    for (BerthixIconItemTileView *tile : tileViews()) {
        if (tile->bundleID() == bundleID)
            return tile;
    }
    return nullptr;
}

QList<BerthixIconItemTileView *> BerthixDockStripView::tileViews() const
{
    QList<BerthixIconItemTileView *> tiles;
    for (const auto &tile : m_tiles) {
        // The cast relies on every icon-kind tile being a BerthixIconItemTileView.
        if (tile->kind() == BerthixDockStripTile::Kind::icon)
            tiles.append(static_cast<BerthixIconItemTileView *>(tile.get()));
    }
    return tiles;
}

BerthixDockStripTile *BerthixDockStripView::tileAt(QPointF point) const
{
    // The first frame in row order that contains the point. During a reorder this can be the
    // hidden tile at its old frame.
    for (const auto &tile : m_tiles) {
        if (tile->frame().contains(point))
            return tile.get();
    }
    return nullptr;
}

void BerthixDockStripView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The empty label replaces every other layer.
    if (m_showsEmptyLabel) {
        const QZTextAtomStyle style = QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::secondary);
        painter.setFont(style.font);
        painter.setPen(style.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    const BerthixDockPaintContext context = BerthixDockPaintContext::current();
    // An opened gap widens the row past the fitted canvas: the glass grows with it, as far as the strip reaches.
    QRectF glass = m_canvasFrame;
    // Example: a 300 canvas, a 360 row and a 340 strip give glass 340 wide, centred.
    if (m_rowWidth > glass.width()) {
        const double widened = std::min(m_rowWidth, double(width()));
        glass = QRectF((width() - widened) * 0.5, glass.top(), widened, glass.height());
    }
    m_glass.paint(painter, glass, context);
    // The gap is painted before the tiles, so tiles sliding across it draw over it.
    if (!m_placeholderFrame.isEmpty())
        m_dropPlaceholder.paint(painter, m_placeholderFrame, context);
    for (const auto &tile : m_tiles) {
        if (tile.get() == m_internalReorderSourceTile)
            continue;
        painter.save();
        painter.translate(tile->frame().topLeft());
        tile->paint(painter, context);
        painter.restore();
    }
    // The lifted copy goes over every tile.
    if (m_reorderProxy)
        paintReorderProxy(painter);
    if (m_focusedTile && hasFocus())
        QZFocusRing::drawAround(painter, this, m_focusedTile->frame().toAlignedRect());
}

void BerthixDockStripView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so that the focus ring appears or goes.
    QWidget::update();
}

void BerthixDockStripView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    QWidget::update();
}

void BerthixDockStripView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSizeF visible = size();
    // Changes of a point or less do not re-render. During a reorder, a real change is only marked.
    if (differs(visible.width(), m_lastRenderSize.width(), 1)
        || differs(visible.height(), m_lastRenderSize.height(), 1)) {
        if (isInternalReorderRunning())
            m_hasDeferredLayoutDuringInternalReorder = true;
        else
            renderItems();
    }
}

bool BerthixDockStripView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tile gets the point in its own coordinates.
        if (BerthixDockStripTile *tile = tileAt(help->pos())) {
            const QString text = tile->toolTip(help->pos() - tile->frame().topLeft());
            if (!text.isEmpty()) {
                QToolTip::showText(help->globalPos(), text, this);
                return true;
            }
        }
        // No tile or no text hides any tip shown. The event is still consumed, so the base class
        // shows no tooltip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        QWidget::update();
    return QWidget::event(event);
}

void BerthixDockStripView::hover(BerthixDockStripTile *tile)
{
    // Hovering the same tile again does nothing. The old tile hears that it lost the pointer
    // before the new one hears that it gained it.
    if (tile == m_hoveredTile)
        return;
    if (m_hoveredTile)
        m_hoveredTile->hoverChanged(false);
    m_hoveredTile = tile;
    if (tile)
        tile->hoverChanged(true);
}

void BerthixDockStripView::leaveEvent(QEvent *event)
{
    hover(nullptr);
    QWidget::leaveEvent(event);
}

void BerthixDockStripView::contextMenuEvent(QContextMenuEvent *event)
{
    BerthixDockStripTile *tile = tileAt(event->pos());
    // No tile, or a tile without a menu, ignores the event so the click goes to the host.
    std::unique_ptr<QMenu> menu = tile ? tile->contextMenu() : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    // The menu deletes itself on close, so ownership is released once it pops up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu.release()->popup(event->globalPos());
    event->accept();
}

void BerthixDockStripView::mousePressEvent(QMouseEvent *event)
{
    // A right press opens the tile's menu instead.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressedTile = tileAt(event->position());
    if (m_pressedTile) {
        // The focus moves to the clicked tile even when the tile declines the press.
        m_focusedTile = m_pressedTile;
        if (m_pressedTile->mousePress(event->position() - m_pressedTile->frame().topLeft(), event->scenePosition())) {
            event->accept();
            return;
        }
        // Only a tile that took the press receives the moves and the release.
        m_pressedTile = nullptr;
    }
    // A press no tile takes goes on to the strip's host, as a click on a profile card's miniature selects the card.
    event->ignore();
}

void BerthixDockStripView::mouseMoveEvent(QMouseEvent *event)
{
    // While a tile is pressed, moves go to it wherever the pointer is, and hover does not change.
    if (m_pressedTile)
        m_pressedTile->mouseDrag(event->position() - m_pressedTile->frame().topLeft(), event->scenePosition());
    else
        hover(tileAt(event->position()));
    event->accept();
}

// The pressed tile takes the release wherever it happens: a reorder ends there, and a press that moved less than the
// drag threshold is a click.
void BerthixDockStripView::mouseReleaseEvent(QMouseEvent *event)
{
    // A tile may be replaced by the hook its release raises, so the pointer is taken before the call.
    QPointer<BerthixDockStripTile> tile = m_pressedTile;
    // Cleared before the call, so whatever the release raises finds no pressed tile.
    m_pressedTile = nullptr;
    if (tile)
        tile->mouseRelease(event->position() - tile->frame().topLeft(), event->scenePosition());
    event->accept();
}

void BerthixDockStripView::keyPressEvent(QKeyEvent *event)
{
    // A key the focused tile does not handle goes to QWidget's default handling.
    if (m_focusedTile && m_focusedTile->keyPress(*event))
        return;
    QWidget::keyPressEvent(event);
}
