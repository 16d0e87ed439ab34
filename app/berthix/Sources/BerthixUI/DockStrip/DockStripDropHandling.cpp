/*
 * Handles drag and drop for the strip view. Enter and move go through dragOperation, which checks
 * the payload against the configuration and the current items, moves the indicator to the gap
 * under the pointer and returns the action to report. A drop turns the displayed gap into a draft
 * index, clears the indicator, and calls the insert or move callback according to the payload's
 * source. Leaving clears the indicator unless an internal reorder is running.
 */
#include <QtGui/QDragEnterEvent>

#include "DockDragSupport.h"
#include "DockStripDropTarget.h"
#include "DockStripTargetResolvers.h"
#include "DockStripView.h"

bool BerthixDockStripView::isFromThisProcess(const QDropEvent &event) const
{
    // A drag counts as this process's own when Qt reports a source object, or when the drag
    // support recognises the mime data as made here.
    return event.source() != nullptr || BerthixDockDragSupport::isMadeByThisProcess(event.mimeData());
}

void BerthixDockStripView::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter is treated as a move, so the indicator appears and the action is set from the very
    // first event.
    dragMoveEvent(event);
}

void BerthixDockStripView::dragMoveEvent(QDragMoveEvent *event)
{
    const Qt::DropAction action = dragOperation(event->mimeData(), isFromThisProcess(*event), event->position());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void BerthixDockStripView::dragLeaveEvent(QDragLeaveEvent *event)
{
    clearDropIndicator();
    event->accept();
}

void BerthixDockStripView::dropEvent(QDropEvent *event)
{
    // The payload is checked again at drop time. A drop the strip refuses, by configuration or by
    // content, is ignored and its indicator cleared.
    const std::optional<BerthixDockDragPayload> payload = acceptedPayload(event->mimeData(), isFromThisProcess(*event));
    if (!payload) {
        clearDropIndicator();
        event->ignore();
        return;
    }
    if (!performDrop(*payload, event->position())) {
        event->ignore();
        return;
    }
    event->setDropAction(BerthixDockStripDropTarget::dropAction(payload->source()));
    event->accept();
}

std::optional<BerthixDockDragPayload> BerthixDockStripView::acceptedPayload(const QMimeData *mimeData,
                                                                            bool fromThisProcess) const
{
    // A strip that does not allow drops accepts nothing, whatever the payload.
    if (!m_configuration.allowsDrop)
        return std::nullopt;
    return BerthixDockStripDropTarget::acceptedPayload(mimeData, fromThisProcess, m_items,
                                                       m_configuration.draftItemCount);
}

Qt::DropAction BerthixDockStripView::dragOperation(const QMimeData *mimeData, bool fromThisProcess, QPointF point)
{
    if (const std::optional<BerthixDockDragPayload> payload = acceptedPayload(mimeData, fromThisProcess)) {
        const qsizetype gap =
            BerthixDockStripDropTarget::visualDropInsertionIndex(point, renderedViewFrames(), m_items, *payload);
        // A trace entry is written only when the gap changes, not on every move event.
        if (m_dropInsertionIndex != gap)
            BerthixDockDragSupport::trace(QStringLiteral("target-changed"), &*payload,
                                          QStringLiteral("targetIndex=") + QString::number(gap));
        showIndicator(gap);
        return BerthixDockStripDropTarget::dropAction(payload->source());
    }
    clearDropIndicator();
    return Qt::IgnoreAction;
}

// The gap is taken before the indicator closes, from the frames the user saw.
bool BerthixDockStripView::performDrop(const BerthixDockDragPayload &payload, QPointF point)
{
    // The gap counts shown items, accessories included. It is turned into a position in the draft,
    // using the draft count when the strip shows only part of the draft.
    const qsizetype draftIndex = BerthixDockDraftGap::draftInsertionIndex(
        m_items, BerthixDockStripDropTarget::visualDropInsertionIndex(point, renderedViewFrames(), m_items, payload),
        m_configuration.draftItemCount);
    clearDropIndicator();
    switch (payload.source()) {
    // Only a grid item that converts into an icon item is inserted; returning false makes
    // dropEvent ignore the drop.
    case BerthixDockDragSource::appGrid: {
        const std::optional<BerthixDockIconItem> item = BerthixDockIconItem::fromLayoutItem(payload.item());
        if (!item)
            return false;
        if (onInsertItem)
            onInsertItem(*item, draftIndex);
        return true;
    }
    // A reorder from a strip passes the dragged item's draft index and the target. It counts as
    // performed even when no callback is set.
    case BerthixDockDragSource::dockPreview:
        if (onMoveItemToIndex)
            onMoveItemToIndex(*payload.sourceIndex(), draftIndex);
        return true;
    // Hidden-tray payloads get this far only if the drop target accepted them, and are then
    // refused.
    case BerthixDockDragSource::hiddenDraftTray:
        break;
    }
    return false;
}

void BerthixDockStripView::showIndicator(qsizetype gap)
{
    if (isInternalReorderRunning())
        return;
    // The gap is clamped to 0..item count, so a gap of 9 with 6 items puts the placeholder after
    // the last tile.
    const qsizetype clamped = std::clamp<qsizetype>(gap, 0, m_items.size());
    if (m_dropInsertionIndex == clamped)
        return;
    m_dropInsertionIndex = clamped;
    m_dropPlaceholder.isInternalReorder = false;
    // The tiles are placed again to open the gap before the repaint is requested.
    placeTiles();
    QWidget::update();
}

// A running reorder owns the gap.
void BerthixDockStripView::clearDropIndicator()
{
    if (isInternalReorderRunning() || !m_dropInsertionIndex)
        return;
    m_dropInsertionIndex.reset();
    placeTiles();
    QWidget::update();
}
