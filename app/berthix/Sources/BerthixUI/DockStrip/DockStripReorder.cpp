/*
 * Runs the drag that moves a tile within the strip. A left-button drag on an icon tile calls
 * beginInternalReorder, which hides the tile, snapshots it into a floating copy and opens a gap of
 * its size in its own slot. Each pointer move goes to updateInternalReorder, which moves the copy
 * and, when the landing gap changes, slides the neighbours around the new gap. The release goes to
 * finishInternalReorder, which reports the move and lets settleProxy glide the copy into the gap.
 * Every path ends in cancelInternalReorder, which resets the shared reorder fields and then
 * applies any model update held back meanwhile.
 */
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>

#include "DockDragSupport.h"
#include "DockStripDropTarget.h"
#include "DockStripTargetResolvers.h"
#include "DockStripTile.h"
#include "DockStripView.h"

namespace {

// The lifted copy is drawn 6% larger about its own centre and at 98% opacity.
constexpr double proxyScale = 1.06;
constexpr double proxyOpacity = 0.98;

int milliseconds(double seconds)
{
    // Truncates: 0.25 s gives 250 ms.
    return static_cast<int>(seconds * 1000);
}

} // namespace

void BerthixDockStripView::beginInternalReorder(qsizetype index, QPointF windowPoint)
{
    // Nothing starts unless drops are allowed, no reorder is running, the index is valid in both
    // the items and the tiles, the tile is an icon and its item allows it.
    if (!m_configuration.allowsDrop || isInternalReorderRunning() || index < 0 || index >= m_items.size()
        || index >= static_cast<qsizetype>(m_tiles.size()) || m_tiles[index]->kind() != BerthixDockStripTile::Kind::icon
        || !m_items[index].canStartReorder())
        return;
    BerthixDockStripTile &tile = *m_tiles[index];
    std::optional<QImage> snapshot = BerthixDockDragSupport::snapshotImage(tile, devicePixelRatioF());
    // Without a snapshot there is no copy to drag, so the reorder never begins and later moves are
    // ignored.
    if (!snapshot)
        return;
    const QRectF sourceFrame = tile.frame();
    clearDropIndicator();
    m_internalReorderSourceIndex = index;
    // The target starts at the source index, which the resolver also returns while the copy has
    // not passed a neighbour.
    m_internalReorderTargetIndex = index;
    m_internalReorderSourceTile = &tile;
    // Frames taken before the gap opens: every later target is measured against these, so the
    // target does not jump as the neighbours slide.
    m_internalReorderInitialTileFrames = renderedViewFrames();
    // Keeps the pointer on the same spot of the copy as it was on the tile.
    m_internalReorderGrabOffset = mapFrom(window(), windowPoint) - sourceFrame.topLeft();
    m_reorderProxy = std::move(snapshot);
    m_proxyFrame = sourceFrame;
    m_dropPlaceholder.isInternalReorder = true;
    // The gap has the source's size, so the row keeps its width when the tile is lifted.
    m_reorderGapSize = sourceFrame.size();
    // The gap sits in the tile's own slot without animation, so nothing moves at the moment of the
    // lift.
    insertInternalPlaceholder(index, false);
}

void BerthixDockStripView::updateInternalReorder(qsizetype index, QPointF windowPoint)
{
    // A drag whose start was missed begins here. If the start is refused, the checks below return.
    if (!isInternalReorderRunning())
        beginInternalReorder(index, windowPoint);
    // Moves of another tile, moves after the release, and a drag with no copy are ignored.
    if (m_internalReorderSourceIndex != index || m_isFinishingInternalReorder || !m_reorderProxy)
        return;
    m_proxyFrame.moveTopLeft(mapFrom(window(), windowPoint) - m_internalReorderGrabOffset);
    QWidget::update();
    // Example: five tiles, source 1, the copy's centre past the centres of tiles 0 and 2. Two
    // tiles are passed, which is more than 1, so the gap is 3.
    const qsizetype gap = BerthixDockReorderTargetResolver::insertionIndex(m_proxyFrame.center().x(),
                                                                           m_internalReorderInitialTileFrames, index);
    const qsizetype target = BerthixDockStripDropTarget::clampedEditableVisualInsertion(m_items, gap);
    // Most moves stay in the same gap. Returning here avoids restarting the neighbour slide on
    // every move.
    if (target == m_internalReorderTargetIndex)
        return;
    const BerthixDockStripIcon *icon = m_items[index].iconPayload();
    m_internalReorderTargetIndex = target;
    m_dropInsertionIndex = target;
    // The placed row lacks the source tile, so the gap is reduced: 3 with source 1 becomes slot 2.
    insertInternalPlaceholder(BerthixDockReorderTargetResolver::reducedInsertionIndex(target, index), true);
    const BerthixDockDragPayload payload(icon->item.layoutItem(), BerthixDockDragSource::dockPreview,
                                         icon->draftIndex ? std::optional<qint64>(*icon->draftIndex) : std::nullopt,
                                         QStringLiteral("internal"));
    // Only a change of target is traced, with the visual target index.
    BerthixDockDragSupport::trace(QStringLiteral("internal-target-changed"), &payload,
                                  QStringLiteral("targetIndex=") + QString::number(target));
}

// The neighbours slide from where they are drawn now, mid-slide included, to their places around the new gap.
void BerthixDockStripView::insertInternalPlaceholder(qsizetype reducedIndex, bool animated)
{
    QList<std::pair<BerthixDockStripTile *, QPointF>> before;
    for (const auto &tile : m_tiles)
        before.append({tile.get(), tile->frame().topLeft()});
    // Deleting the running slide stops it where it is. The tiles keep the origins it last set,
    // which become the starting points recorded above.
    delete m_neighbourAnimation;
    m_neighbourAnimation = nullptr;
    m_reorderGapSlot = reducedIndex;
    placeTiles();
    QWidget::update();
    // With no animation or with reduced motion, the tiles stay where placeTiles put them.
    if (!animated || QZDisplayOptions::shared().reduceMotion())
        return;
    QList<std::tuple<QPointer<BerthixDockStripTile>, QPointF, QPointF>> slides;
    for (const auto &[tile, from] : before) {
        const QPointF to = tile->frame().topLeft();
        // The hidden source tile is never slid. Each moving neighbour is put back where it was
        // drawn, and the animation carries it to its new place.
        if (tile != m_internalReorderSourceTile && to != from) {
            slides.append({tile, from, to});
            tile->setOrigin(from);
        }
    }
    if (slides.isEmpty())
        return;
    m_neighbourAnimation = new QVariantAnimation(this);
    m_neighbourAnimation->setDuration(milliseconds(QZUIDesign::current().atom().motion.standard));
    m_neighbourAnimation->setStartValue(0.0);
    m_neighbourAnimation->setEndValue(1.0);
    m_neighbourAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The slides are captured by value, and a tile deleted mid-slide is skipped through its
    // QPointer.
    connect(m_neighbourAnimation, &QVariantAnimation::valueChanged, this, [slides](const QVariant &value) {
        const double progress = value.toDouble();
        for (const auto &[tile, from, to] : slides) {
            if (tile)
                tile->setOrigin(from + (to - from) * progress);
        }
    });
    m_neighbourAnimation->start();
}

void BerthixDockStripView::finishInternalReorder(qsizetype index)
{
    // Only the drag's own tile finishes it, and only once. A release before any target was set
    // does nothing here.
    if (m_internalReorderSourceIndex != index || !m_internalReorderTargetIndex || m_isFinishingInternalReorder)
        return;
    // From here on updateInternalReorder ignores moves and a second release returns at once.
    m_isFinishingInternalReorder = true;
    const qsizetype target = *m_internalReorderTargetIndex;
    const BerthixDockStripIcon *icon = m_items[index].iconPayload();
    // Turns the visual gap into a draft position before any callback runs.
    const qsizetype draftIndex =
        BerthixDockDraftGap::draftInsertionIndex(m_items, target, m_configuration.draftItemCount);
    if (icon && icon->editBehavior == BerthixDockItemEditBehavior::pinnable) {
        // A pin is raised also where the tile started: it lands at the end of the draft.
        if (const std::optional<BerthixDockIconItem> item =
                BerthixDockIconItem::fromLayoutItem(icon->item.layoutItem());
            item && onPinItem)
            onPinItem(*item, draftIndex);
    } else if (icon && icon->draftIndex && target != index && target != index + 1 && onMoveItemToIndex) {
        // Targets index and index + 1 are the gaps on either side of the tile itself: source 2
        // with target 2 or 3 reports no move.
        onMoveItemToIndex(*icon->draftIndex, draftIndex);
    }
    settleProxy();
}

void BerthixDockStripView::settleProxy()
{
    // With no copy, no gap or reduced motion, the copy jumps to the gap (if there is one) and the
    // reorder ends at once.
    if (!m_reorderProxy || m_placeholderFrame.isEmpty() || QZDisplayOptions::shared().reduceMotion()) {
        m_proxyFrame = m_placeholderFrame.isEmpty() ? m_proxyFrame : m_placeholderFrame;
        cancelInternalReorder(true);
        return;
    }
    m_settleAnimation = new QVariantAnimation(this);
    m_settleAnimation->setDuration(milliseconds(QZUIDesign::current().atom().motion.quick));
    m_settleAnimation->setStartValue(m_proxyFrame);
    m_settleAnimation->setEndValue(m_placeholderFrame);
    m_settleAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_settleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_proxyFrame = value.toRectF();
        QWidget::update();
    });
    QPointer<BerthixDockStripView> strip(this);
    // The end is queued, not run in the finished handler: cancelInternalReorder deletes this
    // animation, which is the sender of that signal. The check covers a strip already gone or a
    // reorder already ended.
    connect(m_settleAnimation, &QVariantAnimation::finished, this, [strip] {
        QTimer::singleShot(0, strip, [strip] {
            if (strip && strip->isInternalReorderRunning())
                strip->cancelInternalReorder(true);
        });
    });
    m_settleAnimation->start();
}

// The one way every reorder ends: finished, or abandoned because its release never came.
void BerthixDockStripView::cancelInternalReorder(bool applyDeferredRender)
{
    // Returns when neither a reorder nor a copy is left, so a second call does nothing.
    if (!isInternalReorderRunning() && !m_reorderProxy)
        return;
    // The deferred update is moved out before anything runs. Without applyDeferredRender it is
    // dropped.
    std::function<void()> deferredUpdate = applyDeferredRender ? std::move(m_deferredUpdate) : nullptr;
    m_deferredUpdate = nullptr;
    const bool layoutPending = m_hasDeferredLayoutDuringInternalReorder;
    m_hasDeferredLayoutDuringInternalReorder = false;
    delete m_neighbourAnimation;
    m_neighbourAnimation = nullptr;
    delete m_settleAnimation;
    m_settleAnimation = nullptr;
    m_reorderProxy.reset();
    m_proxyFrame = QRectF();
    m_dropPlaceholder.isInternalReorder = false;
    m_dropInsertionIndex.reset();
    m_internalReorderSourceIndex.reset();
    m_internalReorderTargetIndex.reset();
    m_internalReorderSourceTile = nullptr;
    m_internalReorderInitialTileFrames.clear();
    m_internalReorderGrabOffset = QPointF();
    m_reorderGapSlot.reset();
    m_reorderGapSize = QSizeF();
    m_isFinishingInternalReorder = false;
    // With the source tile and the gap index cleared, the row places every tile again and no gap.
    placeTiles();
    QWidget::update();
    // All reorder state is reset before this call runs. A layout held back by a resize runs only
    // when no model update was deferred.
    if (deferredUpdate)
        deferredUpdate();
    else if (layoutPending)
        renderWhenSized();
}

void BerthixDockStripView::paintReorderProxy(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translate, scale, translate back: the copy grows about its centre instead of about the
    // origin.
    const QPointF centre = m_proxyFrame.center();
    painter.translate(centre);
    painter.scale(proxyScale, proxyScale);
    painter.translate(-centre);
    // A soft shadow under the lifted copy.
    painter.setPen(Qt::NoPen);
    // Five rings at alpha 14, each 2 px wider and 3 px lower than the copy. Where they overlap
    // near the copy the shadow is darkest.
    for (int ring = 0; ring < 5; ++ring) {
        painter.setBrush(QColor(0, 0, 0, 14));
        const double grow = 2.0 * ring;
        painter.drawRoundedRect(m_proxyFrame.translated(0, 3).adjusted(-grow, -grow, grow, grow), 10 + grow, 10 + grow);
    }
    painter.setOpacity(proxyOpacity);
    painter.drawImage(m_proxyFrame, *m_reorderProxy);
    painter.restore();
}

void BerthixDockStripView::abandonPointerGesture()
{
    hover(nullptr);
    // The pressed tile is cleared before it is told, so a press the tile cancels is not forwarded
    // again.
    if (QPointer<BerthixDockStripTile> tile = m_pressedTile) {
        m_pressedTile = nullptr;
        tile->cancelGesture();
    }
    // Ends any reorder as if it had finished, applying any held-back update.
    cancelInternalReorder(true);
}

void BerthixDockStripView::hideEvent(QHideEvent *event)
{
    abandonPointerGesture();
    QWidget::hideEvent(event);
}

void BerthixDockStripView::changeEvent(QEvent *event)
{
    // Losing activation can swallow the release, so the gesture is ended here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        abandonPointerGesture();
    QWidget::changeEvent(event);
}
