/*
 * Carries out an icon tile's pointer and keyboard gestures. Press and hover animate
 * m_gestureScale, and a drag past the threshold either reorders the tile inside a dock preview
 * through the reorder callbacks or runs a pasteboard dragging session through QDrag. A release
 * ends the gesture, removes the tile or adds it. The press point, didStartDrag,
 * didRequestDragSession and the active payload are set on press, read through dragStep and cleared
 * by resetMouseGesture; a dragging session clears them itself once its drag returns. Removal
 * animates first and then calls the remove action, guarded so that it runs once.
 */
#include <QtCore/QLineF>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtCore/QVariantAnimation>
#include <QtGui/QBitmap>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegion>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/SystemBeep.h>

#include "../InteractionTrace.h"
#include "../MainWindow/DockIconActionRegistry.h"
#include "DockDragSupport.h"
#include "IconItemTileGesture.h"
#include "IconItemTileView.h"

namespace {

// Target values for m_gestureScale, with 1 as rest; painting multiplies it with the insertion pop
// scale.
constexpr double pressDownScale = 0.96;
constexpr double pressLiftScale = 1.05;
constexpr double sessionScale = 1.06;
constexpr double removalScale = 0.68;
constexpr double gridHoverScale = 1.05;
constexpr double stripHoverScale = 1.1;

// Read when an animation starts, so a changed design applies to the next one.
QZAtomicTokens::Motion motion()
{
    return QZUIDesign::current().atom().motion;
}

int milliseconds(double seconds)
{
    // Truncates toward zero: 0.25 s gives 250 ms and 0.2999 s gives 299 ms.
    return static_cast<int>(seconds * 1000);
}

// Without a compositor the drag window is cut to its picture's shape; Qt 6.4 on X11 cuts the window it creates for the
// drag, creates it anew when it shows it and loses the cut, so the window's white ground stands around the icon. Once
// the drag's own loop runs, the shape is handed to that window as its mask, which a re-creation keeps.
void keepDragWindowShape(QDrag &drag, const QImage &image)
{
    // An image without alpha has no shape to cut, so no mask is set.
    if (image.isNull() || !image.hasAlphaChannel())
        return;
    // The alpha mask is at pixel size and is scaled to the device-independent size the window is
    // measured in: a 96×96 image at ratio 2 gives a 48×48 mask.
    const QSize size = image.deviceIndependentSize().toSize();
    const QRegion shape(QBitmap::fromImage(image.createAlphaMask().scaled(size)));
    // A zero-delay timer fires once QDrag::exec's loop is running. Its context is the drag, so it
    // does not fire after the drag is gone. The drag window is found by class name, visibility and
    // size because there is no handle to it.
    QTimer::singleShot(0, &drag, [shape, size] {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->inherits("QShapedPixmapWindow") && window->isVisible() && window->size() == size)
                window->setMask(shape);
    });
}

// QDrag::exec runs its own event loop until the drop; the tile is the drag's source, so destinations of this
// process see where the drag came from.
Qt::DropAction execDrag(BerthixIconItemTileView &tile, std::unique_ptr<QMimeData> mimeData, const QImage &image)
{
    auto *drag = new QDrag(&tile);
    drag->setMimeData(mimeData.release());
    drag->setPixmap(QPixmap::fromImage(image));
    // The hot spot is the picture's centre in device-independent pixels: a 96×96 image at ratio 2
    // gives (96, 96) / 4 = (24, 24).
    drag->setHotSpot(QPoint(image.width(), image.height()) / (2 * image.devicePixelRatio()));
    keepDragWindowShape(*drag, image);
    // A tile of the app grid offers only a copy and any other tile only a move. The same action is
    // both the allowed set and the default.
    const Qt::DropAction offered = tile.configuration().presentation.context == BerthixItemDisplayContext::appGrid
                                       ? Qt::CopyAction
                                       : Qt::MoveAction;
    return drag->exec(offered, offered);
}

} // namespace

void BerthixIconItemTileView::animateIconScale(double scale, double seconds)
{
    // Deleting the running animation lets the new one start from the current m_gestureScale
    // instead of racing the old one.
    delete m_scaleAnimation;
    m_scaleAnimation = nullptr;
    if (QZDisplayOptions::shared().reduceMotion()) {
        // With reduced motion the scale snaps to rest, not to `scale`, so no gesture feedback
        // shows at all.
        m_gestureScale = 1;
        Q_EMIT changed();
        return;
    }
    // The animation is not deleted when it stops; it stays until the next call deletes it.
    m_scaleAnimation = new QVariantAnimation(this);
    m_scaleAnimation->setDuration(milliseconds(seconds));
    m_scaleAnimation->setStartValue(m_gestureScale);
    m_scaleAnimation->setEndValue(scale);
    m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_gestureScale = value.toDouble();
        Q_EMIT changed();
    });
    m_scaleAnimation->start();
}

void BerthixIconItemTileView::beginPressFeedback()
{
    // With reduced motion there is neither a press-down scale nor a lift timer.
    if (QZDisplayOptions::shared().reduceMotion())
        return;
    // Only one lift timer is pending at a time.
    cancelPressLift();
    animateIconScale(pressDownScale, motion().quick);
    m_pressLift = new QTimer(this);
    m_pressLift->setSingleShot(true);
    connect(m_pressLift, &QTimer::timeout, this, [this] {
        // The icon lifts only if the press is still held and no drag has begun by the time the
        // standard motion duration has passed.
        if (m_mouseDownPoint && !m_didStartDrag)
            animateIconScale(pressLiftScale, motion().standard);
    });
    m_pressLift->start(milliseconds(motion().standard));
}

void BerthixIconItemTileView::cancelPressLift()
{
    delete m_pressLift;
    m_pressLift = nullptr;
}

void BerthixIconItemTileView::hoverChanged(bool isHovered)
{
    m_isHovered = isHovered;
    // A badge drawn only under the pointer appears and disappears with the hover, so the tile
    // repaints.
    if (m_badgesOnlyUnderPointer && (m_showsRemoveButton || m_showsLockBadge))
        Q_EMIT changed();
    // Spacers and tiles without hoverAnimation keep their scale; the hover state is still recorded
    // above for the badges.
    if (!m_capabilities.contains(BerthixItemCapabilities::hoverAnimation) || isSpacer())
        return;
    const double hovered =
        m_configuration.presentation.context == BerthixItemDisplayContext::appGrid ? gridHoverScale : stripHoverScale;
    animateIconScale(isHovered ? hovered : 1, motion().quick);
}

std::unique_ptr<QMenu> BerthixIconItemTileView::contextMenu()
{
    if (isSpacer())
        return nullptr;
    const BerthixDockIconActionContext context{m_capabilities, m_configuration.presentation.state.hasCustomIcon};
    // The tile is the items' receiver: a menu outliving it does nothing.
    const auto call = [this](std::function<void()> BerthixIconItemTileActions::*action) {
        return [this, action] {
            if (const std::function<void()> perform = m_actions.*action)
                perform();
        };
    };
    return BerthixActionRegistry::dockIconMenu(context, this,
                                               {
                                                   .changeIcon = call(&BerthixIconItemTileActions::changeIcon),
                                                   .resetIcon = call(&BerthixIconItemTileActions::resetIcon),
                                                   .removeFromDock = [this] { handleRemove(); },
                                               });
}

bool BerthixIconItemTileView::mousePress(QPointF localPoint, QPointF windowPoint)
{
    // A tile that can be neither dragged, added nor deleted does not take the press, and returning
    // false lets the host handle it.
    if (!m_capabilities.contains(BerthixItemCapabilities::draggable)
        && !m_capabilities.contains(BerthixItemCapabilities::addToDock)
        && !m_capabilities.contains(BerthixItemCapabilities::deletable))
        return false;
    m_mouseDownPoint = localPoint;
    m_mouseDownWindowPoint = windowPoint;
    m_didStartDrag = false;
    m_didRequestDragSession = false;
    // The payload is copied at press time, so a reconfiguration in the middle of the gesture does
    // not change what this drag carries.
    m_activeDragPayload = m_configuration.dragPayload;
    // Every trace of the gesture carries one identifier.
    if (m_activeDragPayload)
        m_activeDragPayload->setTraceID(QUuid::createUuid().toString(QUuid::WithoutBraces));
    beginPressFeedback();
    return true;
}

bool BerthixIconItemTileView::mouseDrag(QPointF localPoint, QPointF windowPoint)
{
    // A snapshot for the pure decision in dragStep.
    const BerthixIconTileGesture::DragState state{
        .isDraggable = m_capabilities.contains(BerthixItemCapabilities::draggable),
        .payloadSource = m_activeDragPayload ? std::optional(m_activeDragPayload->source()) : std::nullopt,
        .pressPoint = m_mouseDownPoint,
        .didStartDrag = m_didStartDrag,
        .didRequestSession = m_didRequestDragSession,
    };
    const BerthixIconTileGesture::DragStep step = BerthixIconTileGesture::dragStep(state, localPoint);
    // Below the threshold, or when nothing is left to do, the move is still claimed as long as a
    // press is tracked.
    if (step == BerthixIconTileGesture::DragStep::none)
        return state.pressPoint.has_value();
    cancelPressLift();
    switch (step) {
    case BerthixIconTileGesture::DragStep::requestSession:
        requestDragSession();
        break;
    case BerthixIconTileGesture::DragStep::beginReorder: {
        m_didStartDrag = true;
        // The distance travelled is used only for the trace.
        const double distance = QLineF(*m_mouseDownPoint, localPoint).length();
        if (m_actions.reorderBegan)
            m_actions.reorderBegan(m_mouseDownWindowPoint);
        BerthixDockDragSupport::trace(QStringLiteral("internal-reorder-began"), &*m_activeDragPayload,
                                      QStringLiteral("distance=") + QString::number(distance, 'f', 1));
        [[fallthrough]];
    }
    case BerthixIconTileGesture::DragStep::continueReorder:
        if (m_actions.reorderChanged)
            m_actions.reorderChanged(windowPoint);
        break;
    case BerthixIconTileGesture::DragStep::none:
        break;
    }
    return true;
}

// The session runs after the event that asked for it has returned, never inside the host's event handling.
void BerthixIconItemTileView::requestDragSession()
{
    // The flag is set before the timer runs, so dragStep asks only once. A release before the
    // timer fires resets the flag, and the queued lambda then skips the session.
    m_didRequestDragSession = true;
    QTimer::singleShot(0, this, [this] {
        if (m_didRequestDragSession)
            runDragSession();
    });
}

void BerthixIconItemTileView::runDragSession()
{
    // A local copy, so the session-ended trace after the drop still has the payload even if the
    // tile is gone.
    const BerthixDockDragPayload payload = *m_activeDragPayload;
    std::unique_ptr<QMimeData> mimeData = BerthixDockDragSupport::pasteboardItem(payload);
    // Without an application object the ratio falls back to 1.
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // An application drags its icon alone, the stand-in while its own has not loaded; a spacer drags its drawing.
    std::optional<QImage> picture =
        isSpacer() ? std::nullopt : BerthixDockDragSupport::iconImage(m_image, m_iconFrame.size(), ratio);
    // A spacer, or an icon for which iconImage gives nothing, is dragged as a snapshot of the
    // tile.
    if (!picture)
        picture = BerthixDockDragSupport::snapshotImage(*this, ratio);
    const QImage image = BerthixDockDragSupport::dragWindowImage(picture.value_or(QImage()));
    BerthixDockDragSupport::trace(QStringLiteral("session-began"), &payload);
    // Before the drag runs, the press point is cleared and didStartDrag is set. Moves during the
    // drag loop then get DragStep::none, and a release returns early for a non-preview source.
    // m_isInDragSession keeps cancelGesture from resetting the gesture and dims the icon to 0.42.
    m_didRequestDragSession = false;
    m_didStartDrag = true;
    m_mouseDownPoint.reset();
    m_isInDragSession = true;
    animateIconScale(sessionScale, motion().quick);
    // Watches for the tile being deleted while the drag's nested event loop runs.
    QPointer<BerthixIconItemTileView> tile(this);
    // A runner set in m_dragSessionRunner takes the place of QDrag::exec.
    const Qt::DropAction operation = m_dragSessionRunner ? m_dragSessionRunner(*this, std::move(mimeData), image)
                                                         : execDrag(*this, std::move(mimeData), image);
    BerthixDockDragSupport::trace(
        QStringLiteral("session-ended"), &payload,
        QStringLiteral("operation=") + QString::number(BerthixDockDragSupport::rawDragOperation(operation)));
    // The drop may have replaced the tile.
    if (!tile)
        return;
    // Restores what the session changed, but only on a tile that still exists.
    m_isInDragSession = false;
    animateIconScale(1, motion().quick);
    resetMouseGesture();
}

bool BerthixIconItemTileView::mouseRelease(QPointF localPoint, QPointF windowPoint)
{
    // Every release cancels a pending lift and scales the icon back to rest.
    cancelPressLift();
    animateIconScale(1, motion().quick);
    if (m_didStartDrag) {
        // A dragging session owns its gesture and resets it when it ends.
        if (!m_activeDragPayload || m_activeDragPayload->source() != BerthixDockDragSource::dockPreview)
            return true;
        BerthixDockDragSupport::trace(QStringLiteral("internal-reorder-ended"), &*m_activeDragPayload);
        // The actions are copied before the reset and the call, so a callback that reconfigures
        // the tile does not reassign the std::function while it runs.
        const BerthixIconItemTileActions actions = m_actions;
        resetMouseGesture();
        if (actions.reorderEnded)
            actions.reorderEnded(windowPoint);
        return true;
    }
    // Records whether this tile had a press, to decide below whether the release is claimed.
    const bool wasPressed = m_mouseDownPoint.has_value();
    m_mouseDownPoint.reset();
    // A release before the queued session has run: the reset clears the request flag, so the
    // session never starts.
    if (m_didRequestDragSession) {
        resetMouseGesture();
        return true;
    }
    m_activeDragPayload.reset();
    // A click on the visible remove badge removes the tile.
    if (isShowingRemoveButton() && m_controlFrame.contains(localPoint)) {
        handleRemove();
        return true;
    }
    // Any other click on an addable tile adds its item.
    if (m_capabilities.contains(BerthixItemCapabilities::addToDock) && m_actions.add) {
        m_actions.add(m_configuration.presentation.item);
        return true;
    }
    // Otherwise the release is claimed only if the press was this tile's.
    return wasPressed;
}

void BerthixIconItemTileView::resetMouseGesture()
{
    m_mouseDownPoint.reset();
    m_didStartDrag = false;
    m_didRequestDragSession = false;
    m_activeDragPayload.reset();
}

void BerthixIconItemTileView::cancelGesture()
{
    cancelPressLift();
    // During a dragging session its drag loop owns the gesture; runDragSession resets it after the
    // drag returns.
    if (!m_isInDragSession) {
        animateIconScale(1, motion().quick);
        resetMouseGesture();
    }
}

void BerthixIconItemTileView::handleRemove()
{
    // Every removal request is traced, including ignored ones.
    const QString item = QStringLiteral("item=") + m_configuration.presentation.item.identity();
    BerthixInteractionTrace::record(QStringLiteral("[BerthixDelete] event=button-action ") + item);
    // A second request while a removal is completing is only traced, so a double click or a menu
    // choice during the fade removes nothing more.
    if (m_isCompletingAction) {
        BerthixInteractionTrace::record(QStringLiteral("[BerthixDelete] event=ignored reason=already-completing ")
                                        + item);
        return;
    }
    m_isCompletingAction = true;
    // The badge is hidden at once, so it cannot be clicked again and is not drawn during the fade.
    m_showsRemoveButton = false;
    Q_EMIT changed();
    // With reduced motion the remove action runs at once, with no animation.
    if (QZDisplayOptions::shared().reduceMotion()) {
        if (m_actions.remove)
            m_actions.remove();
        return;
    }
    cancelPressLift();
    // The icon shrinks to 0.68 while its opacity fades to 0 over the same standard duration.
    animateIconScale(removalScale, motion().standard);
    m_removal = new QVariantAnimation(this);
    m_removal->setDuration(milliseconds(motion().standard));
    m_removal->setStartValue(m_opacity);
    m_removal->setEndValue(0.0);
    m_removal->setEasingCurve(QEasingCurve::InCubic);
    connect(m_removal, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        Q_EMIT changed();
    });
    // The remove action is deferred with a zero-delay timer until after the animation's finished
    // signal has returned. The timer's context is the tile, so it is skipped if the tile is gone
    // by then.
    connect(m_removal, &QVariantAnimation::finished, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_actions.remove)
                m_actions.remove();
        });
    });
    m_removal->start();
}

void BerthixIconItemTileView::activatePrimaryActionFromKeyboard()
{
    // An addable tile adds its item if an add callback is set; a tile without addToDock beeps
    // instead.
    if (m_capabilities.contains(BerthixItemCapabilities::addToDock)) {
        if (m_actions.add)
            m_actions.add(m_configuration.presentation.item);
        return;
    }
    QZSystemBeep::play();
}

// Delete removes at once, but only once: auto-repeat, a second press or a press during the removal animation
// would otherwise remove the tiles that slide into this one's draft position.
bool BerthixIconItemTileView::keyPress(QKeyEvent &event)
{
    switch (BerthixIconTileGesture::keyCommand(event.key(), event.modifiers())) {
    case BerthixIconTileGesture::KeyCommand::remove:
        // Without a remove callback or the deletable capability the key is not handled and passes
        // on.
        if (!m_actions.remove || !m_capabilities.contains(BerthixItemCapabilities::deletable))
            return false;
        // Auto-repeat and any later press are swallowed but still return true, so they do not
        // reach other handlers.
        if (!event.isAutoRepeat() && !m_isCompletingAction) {
            m_isCompletingAction = true;
            m_actions.remove();
        }
        return true;
    case BerthixIconTileGesture::KeyCommand::primaryAction:
        // Return, Enter and Space are handled only by addable tiles.
        if (!m_capabilities.contains(BerthixItemCapabilities::addToDock))
            return false;
        activatePrimaryActionFromKeyboard();
        return true;
    case BerthixIconTileGesture::KeyCommand::moveLeft:
        if (!m_actions.moveLeft)
            return false;
        m_actions.moveLeft();
        return true;
    case BerthixIconTileGesture::KeyCommand::moveRight:
        if (!m_actions.moveRight)
            return false;
        m_actions.moveRight();
        return true;
    case BerthixIconTileGesture::KeyCommand::none:
        break;
    }
    return false;
}
