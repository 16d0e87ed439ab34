/*
 * Keeps a five-flag state for a clickable surface and rebuilds its visuals whenever that state or
 * the current design changes. Pointer, key and accessibility input update hover and press and end
 * in activate, which calls onActivate or else onSelect. Selection itself is only ever set by the
 * owner. refreshSurfaceState is the single path after each change: it applies the disabled
 * opacity, focusability and the focus ring colour, calls the subclass hook, then repaints.
 */
#include "SelectableSurfaceView.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

qreal QZSelectableSurfaceState::interactionAlpha() const
{
    if (!isInteractive)
        return 1.0;
    const QZAtomicTokens::Interaction interaction = QZUIDesign::current().atom().interaction;
    // Pressed wins over hovered.
    if (isPressed)
        return interaction.pressedOpacity;
    if (isHovered)
        return interaction.hoverOpacity;
    return 1.0;
}

QZSelectableSurfaceView::QZSelectableSurfaceView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    QZAccessibility::setElementEnabled(this, true);
    QZUIDesign::onRestyle(this, [this] { refreshSurfaceState(); });
}

void QZSelectableSurfaceView::setSurfaceEnabled(bool enabled)
{
    m_state.isEnabled = enabled;
    QZAccessibility::setElementEnabled(this, enabled);
    refreshSurfaceState();
}

void QZSelectableSurfaceView::setInteractive(bool interactive)
{
    m_state.isInteractive = interactive;
    if (!interactive) {
        m_state.isHovered = false;
        m_state.isPressed = false;
    }
    refreshSurfaceState();
}

void QZSelectableSurfaceView::setSelected(bool selected)
{
    m_state.isSelected = selected;
    QZAccessibility::setValue(this, selected);
    QZAccessibility::setSelected(this, selected);
    refreshSurfaceState();
}

qreal QZSelectableSurfaceView::alphaValue() const
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

bool QZSelectableSurfaceView::accessibilityPerformPress()
{
    if (!takesInput())
        return false;
    activate(Source::accessibility);
    return true;
}

void QZSelectableSurfaceView::refreshSurfaceState()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    // A fully opaque surface paints without an effect in between.
    if (m_state.isEnabled) {
        // Replacing the effect with none lets Qt delete the old one; a disabled surface reuses its
        // existing effect and only updates the opacity.
        setGraphicsEffect(nullptr);
    } else {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(atom.interaction.disabledOpacity);
    }
    // A surface that takes no input leaves the tab chain and drops any focus it already holds.
    setFocusPolicy(takesInput() ? Qt::StrongFocus : Qt::NoFocus);
    if (!takesInput() && hasFocus())
        clearFocus();
    m_focusRingColor = atom.control.focusedBorderColor.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    m_focusRingWidth = atom.control.focusedBorderWidth;
    selectableSurfaceStateDidChange(m_state);
    update();
}

void QZSelectableSurfaceView::activate(Source source)
{
    if (onActivate)
        onActivate(source);
    else if (onSelect)
        onSelect();
}

void QZSelectableSurfaceView::selectableSurfaceStateDidChange(const QZSelectableSurfaceState &) {}

void QZSelectableSurfaceView::paintSurface(QPainter &) {}

QPainterPath QZSelectableSurfaceView::focusRingPath() const
{
    QPainterPath path;
    path.addRect(QRectF(rect()));
    return path;
}

void QZSelectableSurfaceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(painter);
    if (hasFocus()) {
        // The ring lies inside the path, so the surface's own edges never clip it.
        painter.setClipPath(focusRingPath());
        // The pen is twice the ring width and is clipped to the path, so only its inner half
        // shows: a width of 2 gives a 4-wide pen and a 2-wide visible ring.
        painter.strokePath(focusRingPath(), QPen(m_focusRingColor, m_focusRingWidth * 2));
    }
}

void QZSelectableSurfaceView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!takesInput())
        return;
    m_state.isHovered = true;
    refreshSurfaceState();
}

void QZSelectableSurfaceView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Cleared whatever the state, so a press that left the surface is not activated by a later
    // release.
    m_state.isHovered = false;
    m_state.isPressed = false;
    refreshSurfaceState();
}

// A left click belongs to the surface whatever its state, so it never reaches the views behind it; other buttons
// pass on. Answers whether the surface acts on the click.
bool QZSelectableSurfaceView::claimsClick(QMouseEvent *event) const
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return false;
    }
    event->accept();
    return takesInput();
}

void QZSelectableSurfaceView::mousePressEvent(QMouseEvent *event)
{
    if (!claimsClick(event))
        return;
    // Only a surface that takes input gets here, so focus follows a click only then.
    setFocus(Qt::MouseFocusReason);
    m_state.isPressed = true;
    refreshSurfaceState();
}

void QZSelectableSurfaceView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Treated as a second press, so a double click activates twice, once per release.
    mousePressEvent(event);
}

void QZSelectableSurfaceView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!claimsClick(event))
        return;
    const bool wasPressed = m_state.isPressed;
    const bool inside = rect().contains(event->position().toPoint());
    m_state.isPressed = false;
    // The state is refreshed before the callback runs, so the subclass shows the unpressed look
    // first. Activation needs both a press on this surface and a release inside its bounds.
    refreshSurfaceState();
    if (wasPressed && inside)
        activate(Source::pointer);
}

void QZSelectableSurfaceView::keyPressEvent(QKeyEvent *event)
{
    if (!takesInput()) {
        // Keys are swallowed while input is off, so none reach the parent.
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // Activates on the key press itself; keys never set the pressed state.
        activate(Source::keyboard);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
