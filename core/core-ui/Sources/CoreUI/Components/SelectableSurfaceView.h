#pragma once

#include <QPainterPath>
#include <QWidget>

#include <functional>

enum class QZSelectableSurfaceActivationSource { pointer, keyboard, accessibility };

struct QZSelectableSurfaceState
{
    bool isSelected = false;
    bool isEnabled = true;
    bool isInteractive = true;
    bool isHovered = false;
    bool isPressed = false;

    bool operator==(const QZSelectableSurfaceState &) const = default;

    // The opacity of the interaction surface in the design in force: 1 when not interactive, else the pressed or
    // hovered opacity, else 1. Enabled is not considered.
    qreal interactionAlpha() const;
    // Enabled, interactive and under the pointer or pressed.
    bool showsInteractionSurface() const { return isEnabled && isInteractive && (isHovered || isPressed); }
};

// The base of every clickable card or tile: it turns pointer, keyboard and accessibility input into a hovered, pressed
// and selected state and into activations, and hands every state change to one hook that subclasses style themselves
// in. It draws nothing but the focus ring.
//
// Enabled and interactive are flags of its own, not QWidget's enabled state: Qt hands a click on a disabled widget to
// its parent, and a click on a surface never reaches the views behind it, enabled or not.
class QZSelectableSurfaceView : public QWidget
{
    Q_OBJECT

public:
    using Source = QZSelectableSurfaceActivationSource;

    explicit QZSelectableSurfaceView(QWidget *parent = nullptr);

    // Called on activation; `onActivate` wins over `onSelect` when both are set.
    std::function<void(Source)> onActivate;
    std::function<void()> onSelect;

    bool isSurfaceEnabled() const { return m_state.isEnabled; }
    void setSurfaceEnabled(bool enabled);
    bool isInteractive() const { return m_state.isInteractive; }
    // Turning interaction off also forgets hover and press.
    void setInteractive(bool interactive);
    bool isSelected() const { return m_state.isSelected; }
    // Only owners select: activation never does.
    void setSelected(bool selected);

    QZSelectableSurfaceState surfaceState() const { return m_state; }
    // The view's opacity: 1 while enabled, the design's disabled opacity otherwise.
    qreal alphaValue() const;

    // What assistive technology's press does: activates and answers true unless disabled or not interactive.
    Q_INVOKABLE bool accessibilityPerformPress();

protected:
    // Called after every change of the state and of the appearance or design.
    virtual void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &state);
    // Draws the surface under its children; the focus ring is drawn after it.
    virtual void paintSurface(QPainter &painter);
    // The shape the focus ring follows: the bounds by default.
    virtual QPainterPath focusRingPath() const;

    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool takesInput() const { return m_state.isEnabled && m_state.isInteractive; }
    bool claimsClick(QMouseEvent *event) const;
    void refreshSurfaceState();
    void activate(Source source);

    QZSelectableSurfaceState m_state;
    QColor m_focusRingColor;
    qreal m_focusRingWidth = 2;
};
