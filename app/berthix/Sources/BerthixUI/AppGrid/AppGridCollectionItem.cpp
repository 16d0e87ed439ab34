/*
 * A grid cell widget that owns one icon tile and passes painting, sizing, mouse, hover and
 * tool-tip events to it. configure() fills the cell for an item, keeping, reusing or replacing the
 * tile depending on whether the item and icon revision match and whether the tile is in a gesture;
 * reconfigure() refreshes the same item's state without that choice. The tile's changed signal
 * repaints the cell, and only moves and releases after an accepted press reach the tile.
 */
#include "AppGridCollectionItem.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>

#include "../DockStrip/IconItemTileView.h"

BerthixAppGridCollectionItem::BerthixAppGridCollectionItem(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

BerthixAppGridCollectionItem::~BerthixAppGridCollectionItem() = default;

// The item counts as running or in the dock only when it has an application whose bundle ID is in
// the matching set, and only such an item loads its icon lazily; drags from the cell carry the
// appGrid source.
BerthixIconItemTileConfiguration BerthixAppGridCollectionItem::tileConfiguration(
    const BerthixDockIconItem &item, const QSet<QString> &runningBundleIDs, const QSet<QString> &pinnedBundleIDs,
    bool isEditing, const BerthixDockImageProvider &imageProvider)
{
    const std::optional<BerthixDockApp> app = item.app();
    BerthixDockIconItemState state;
    state.isRunning = app && runningBundleIDs.contains(app->bundleID());
    state.isInDock = app && pinnedBundleIDs.contains(app->bundleID());
    return {
        .presentation = {item, BerthixItemDisplayContext::appGrid,
                         isEditing ? BerthixItemDisplayMode::edit : BerthixItemDisplayMode::view, state},
        .scale = 1,
        .iconBaseSize = 48,
        .showsLabel = true,
        .lazyIcon = app.has_value(),
        .dragPayload =
            BerthixDockDragPayload(item.layoutItem(), BerthixDockDragSource::appGrid, std::nullopt, std::nullopt),
        .imageProvider = imageProvider,
    };
}

BerthixIconItemTileActions BerthixAppGridCollectionItem::tileActions(AddItem onAddItem)
{
    BerthixIconItemTileActions actions;
    // The callback is moved into the lambda; an empty AddItem leaves the add action doing nothing,
    // and only the item's layout item reaches it.
    actions.add = [onAddItem = std::move(onAddItem)](const BerthixDockIconItem &item) {
        if (onAddItem)
            onAddItem(item.layoutItem());
    };
    return actions;
}

void BerthixAppGridCollectionItem::configure(const BerthixDockIconItem &item, const QSet<QString> &runningBundleIDs,
                                             const QSet<QString> &pinnedBundleIDs, qint64 iconRevision, bool isEditing,
                                             const BerthixDockImageProvider &imageProvider, const AddItem &onAddItem)
{
    // The same item at the same icon revision: the current tile is kept and only updated.
    const bool keepsTile = m_representedIconItem && m_representedIconItem->identity() == item.identity()
                           && m_renderedIconRevision == iconRevision;
    // A cell scrolled back into view shows another item: its tile takes the new item (and starts over with the
    // placeholder icon) rather than a new tile being built, unless the icons changed or a gesture of its own still
    // runs.
    const bool reusesTile = m_tileView && m_renderedIconRevision == iconRevision && !m_tileView->isPressTracked()
                            && !m_tileView->isDragSessionRequested() && !m_tileView->isCompletingAction();
    // Stored before the tile is touched, so the next configure compares against this call's item
    // and revision.
    m_representedIconItem = item;
    m_renderedIconRevision = iconRevision;
    const std::optional<BerthixDockApp> app = item.app();
    m_bundleID = app ? std::optional(app->bundleID()) : std::nullopt;
    BerthixIconItemTileConfiguration configuration =
        tileConfiguration(item, runningBundleIDs, pinnedBundleIDs, isEditing, imageProvider);
    if ((keepsTile && m_tileView) || reusesTile) {
        m_tileView->update(std::move(configuration), tileActions(onAddItem));
    } else {
        auto tile = std::make_unique<BerthixIconItemTileView>(std::move(configuration), tileActions(onAddItem));
        // New icons replace the old tile: it shows the old picture until the new one has been read.
        if (m_tileView)
            tile->carryPictureFrom(*m_tileView);
        installTile(std::move(tile));
    }
    // Asked on every path alike: kept, reused and newly built tiles.
    m_tileView->ensureIconLoaded();
    setAccessibleName(m_tileView->accessibleName());
}

void BerthixAppGridCollectionItem::reconfigure(const QSet<QString> &runningBundleIDs,
                                               const QSet<QString> &pinnedBundleIDs, bool isEditing,
                                               const BerthixDockImageProvider &imageProvider, const AddItem &onAddItem)
{
    // Nothing to do before the first configure, as there is no item to describe yet.
    if (!m_representedIconItem || !m_tileView)
        return;
    m_tileView->update(
        tileConfiguration(*m_representedIconItem, runningBundleIDs, pinnedBundleIDs, isEditing, imageProvider),
        tileActions(onAddItem));
    // A spacer's name is a word of the application language.
    setAccessibleName(m_tileView->accessibleName());
}

void BerthixAppGridCollectionItem::installTile(std::unique_ptr<BerthixIconItemTileView> tile)
{
    // The old tile may be the one whose add action led here: it goes once its call has returned.
    if (m_tileView) {
        // Disconnecting first keeps the outgoing tile's changed signal from repainting this cell
        // while it waits to be deleted.
        m_tileView->disconnect(this);
        // release() hands the tile to Qt's deferred deletion, so the unique_ptr does not delete it
        // now.
        m_tileView.release()->deleteLater();
    }
    m_tileView = std::move(tile);
    // The new tile takes the cell's current size, since resizeEvent only reaches the tile
    // installed at that time.
    m_tileView->setTileSize(size());
    connect(m_tileView.get(), &BerthixDockStripTile::changed, this, qOverload<>(&QWidget::update));
    QWidget::update();
}

void BerthixAppGridCollectionItem::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    updateSelectionAppearance();
}

void BerthixAppGridCollectionItem::updateSelectionAppearance()
{
    // The surface colour is resolved when painted, so it follows the appearance in force.
    QWidget::update();
}

void BerthixAppGridCollectionItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BerthixDockPaintContext context = BerthixDockPaintContext::current();
    // The selection surface is painted first so the tile draws over it, and the focus ring is
    // drawn last, on top.
    if (m_isSelected) {
        const QZAtomicTokens &atom = context.design.atom();
        QPainterPath surface;
        surface.addRoundedRect(QRectF(rect()), atom.surface.controlCornerRadius, atom.surface.controlCornerRadius);
        painter.fillPath(surface, context.resolved(atom.interaction.selectionSurface));
    }
    if (m_tileView)
        m_tileView->paint(painter, context);
    // The selected tile is where the keyboard is while the grid around it has the focus.
    if (m_isSelected && QApplication::focusWidget() && QApplication::focusWidget()->isAncestorOf(this))
        QZFocusRing::drawAround(painter, this, rect());
}

void BerthixAppGridCollectionItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_tileView)
        m_tileView->updateTileSize(size());
}

void BerthixAppGridCollectionItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // onPressed runs before the tile sees the press; m_isPressed is true only when a tile exists
    // and accepted the press, and it gates the move and release handlers.
    if (onPressed)
        onPressed();
    m_isPressed = m_tileView && m_tileView->mousePress(event->position(), event->scenePosition());
    event->accept();
}

void BerthixAppGridCollectionItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isPressed && m_tileView)
        m_tileView->mouseDrag(event->position(), event->scenePosition());
    event->accept();
}

void BerthixAppGridCollectionItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The add hook may rebuild the grid and hand this cell another tile, so the tile is held across the call.
    const QPointer<BerthixIconItemTileView> tile = m_tileView.get();
    // std::exchange clears the pressed flag before the tile's release runs, so a rebuild during
    // that call finds the cell already released.
    if (std::exchange(m_isPressed, false) && tile)
        tile->mouseRelease(event->position(), event->scenePosition());
    event->accept();
}

void BerthixAppGridCollectionItem::enterEvent(QEnterEvent *event)
{
    if (m_tileView)
        m_tileView->hoverChanged(true);
    QWidget::enterEvent(event);
}

void BerthixAppGridCollectionItem::leaveEvent(QEvent *event)
{
    if (m_tileView)
        m_tileView->hoverChanged(false);
    QWidget::leaveEvent(event);
}

bool BerthixAppGridCollectionItem::event(QEvent *event)
{
    // The tile answers for the event's position; an empty text hides any tip showing, and the
    // event counts as handled either way.
    if (event->type() == QEvent::ToolTip && m_tileView) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_tileView->toolTip(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    // A palette change repaints because the selection surface resolves its colour when painted;
    // the event still goes on to QWidget.
    if (event->type() == QEvent::PaletteChange)
        QWidget::update();
    return QWidget::event(event);
}
