#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QWidget;

namespace CorvaneCoreUI {
class WindowSystem;
}

// How large a window opens, how small its content may become, how far it keeps from a screen's edges and how much
// of it must stay on screen when a stored or shared frame is put back. Rectangles are client rectangles (a
// window's geometry without its frame) in screen coordinates with y growing downward, so a frame's top edge, below
// which the title bar ends, is its smallest y. A visible frame is a screen's available geometry.
class QZWindowLayoutMetrics
{
public:
    // Positive fractions of at most 1, positive sizes and visible minimums and a margin of at least 0; anything
    // else stops the program.
    QZWindowLayoutMetrics(QSizeF initialContentFraction, QSizeF fallbackInitialContentSize, QSizeF minimumContentSize,
                          qreal screenMargin = 0, qreal minimumVisibleWidth = 160,
                          qreal minimumVisibleTitlebarHeight = 44);

    QSizeF initialContentFraction() const { return m_initialContentFraction; }
    QSizeF fallbackInitialContentSize() const { return m_fallbackInitialContentSize; }
    QSizeF minimumContentSize() const { return m_minimumContentSize; }
    qreal screenMargin() const { return m_screenMargin; }
    qreal minimumVisibleWidth() const { return m_minimumVisibleWidth; }
    qreal minimumVisibleTitlebarHeight() const { return m_minimumVisibleTitlebarHeight; }

    // The visible frame less the margin on every side.
    QRectF usableFrame(const QRectF &visibleFrame) const;
    // The fraction of the visible frame, raised to the minimum, then lowered to the usable frame (which wins); the
    // fallback size when no usable area is known.
    QSizeF initialContentSize(const std::optional<QRectF> &visibleFrame) const;
    // The frame shrunk to the usable frame where larger, centred in it.
    QRectF centeredFrame(const QRectF &frame, const QRectF &visibleFrame) const;
    // The frame moved, at its own size, so that at least the minimum visible width lies in the usable frame and
    // its top stays inside it, high enough above its bottom for a title bar to be grabbed.
    QRectF recoveredFramePreservingSize(const QRectF &frame, const QRectF &visibleFrame) const;

    // Sizes the window's content and centres it on the visible frame, setting no frame that is already in place.
    void applyInitialPresentation(QWidget *window, const QRectF &visibleFrame,
                                  CorvaneCoreUI::WindowSystem &windows) const;
    // Moves the window back onto its screen (else the primary screen) when needed.
    void recoverPresentation(QWidget *window, CorvaneCoreUI::WindowSystem &windows) const;

    // The first screen whose frame holds the pointer (left and top edges inside, right and bottom edges outside),
    // else the main screen, else the first screen, else none.
    template<typename Screen>
    static std::optional<Screen> preferredScreen(QPointF mouseLocation, const QList<Screen> &screens,
                                                 const std::function<QRectF(const Screen &)> &frame,
                                                 const std::optional<Screen> &mainScreen)
    {
        for (const Screen &screen : screens) {
            const QRectF rect = frame(screen);
            if (mouseLocation.x() >= rect.left() && mouseLocation.x() < rect.right() && mouseLocation.y() >= rect.top()
                && mouseLocation.y() < rect.bottom())
                return screen;
        }
        if (mainScreen)
            return mainScreen;
        if (!screens.isEmpty())
            return screens.first();
        return std::nullopt;
    }

    bool operator==(const QZWindowLayoutMetrics &) const = default;

private:
    QSizeF m_initialContentFraction;
    QSizeF m_fallbackInitialContentSize;
    QSizeF m_minimumContentSize;
    qreal m_screenMargin;
    qreal m_minimumVisibleWidth;
    qreal m_minimumVisibleTitlebarHeight;
};
