/*
 * Computes a window's size and position from a screen's visible frame and writes them through a
 * WindowSystem. Each calculation first shrinks the visible frame by the margin to a usable frame
 * and returns the fallback size or the frame unchanged when that area is empty. The two apply
 * functions read the window's current geometry from the WindowSystem, compute a target from it and
 * skip the centring or recovery write when the result is already in place.
 */
#include "WindowLayoutMetrics.h"

#include <QWidget>

#include <CoreUI/Precondition.h>
#include <CoreUI/WindowStack/WindowSystem.h>

#include <algorithm>

using CorvaneCoreUI::precondition;

namespace {

// Comparisons written so that a value that is not a number fails them.
bool positive(QSizeF size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

QZWindowLayoutMetrics::QZWindowLayoutMetrics(QSizeF initialContentFraction, QSizeF fallbackInitialContentSize,
                                             QSizeF minimumContentSize, qreal screenMargin, qreal minimumVisibleWidth,
                                             qreal minimumVisibleTitlebarHeight)
    : m_initialContentFraction(initialContentFraction)
    , m_fallbackInitialContentSize(fallbackInitialContentSize)
    , m_minimumContentSize(minimumContentSize)
    , m_screenMargin(screenMargin)
    , m_minimumVisibleWidth(minimumVisibleWidth)
    , m_minimumVisibleTitlebarHeight(minimumVisibleTitlebarHeight)
{
    // Checked once here so the calculations need not check these fields; only the usable frame,
    // which depends on the screen, is checked at each call.
    precondition(positive(initialContentFraction) && initialContentFraction.width() <= 1
                     && initialContentFraction.height() <= 1,
                 "a window's initial content fraction must lie in (0, 1]");
    precondition(positive(fallbackInitialContentSize) && positive(minimumContentSize),
                 "a window's fallback and minimum content sizes must be positive");
    precondition(minimumVisibleWidth > 0 && minimumVisibleTitlebarHeight > 0,
                 "a window's minimum visible width and title bar height must be positive");
    precondition(screenMargin >= 0, "a window's screen margin must not be negative");
}

QRectF QZWindowLayoutMetrics::usableFrame(const QRectF &visibleFrame) const
{
    // A margin of more than half the frame gives a negative width or height, which the callers
    // treat as no usable area. Example: a 1440×900 frame at (0, 25) with a margin of 20 gives
    // 1400×860 at (20, 45).
    return visibleFrame.adjusted(m_screenMargin, m_screenMargin, -m_screenMargin, -m_screenMargin);
}

QSizeF QZWindowLayoutMetrics::initialContentSize(const std::optional<QRectF> &visibleFrame) const
{
    if (!visibleFrame || visibleFrame->width() <= 0 || visibleFrame->height() <= 0)
        return m_fallbackInitialContentSize;
    const QRectF usable = usableFrame(*visibleFrame);
    if (usable.width() <= 0 || usable.height() <= 0)
        return m_fallbackInitialContentSize;
    // The fraction is taken of the visible frame, not the usable one. Example: visible 1440×900,
    // fraction 0.6×0.7, minimum 800×600, margin 20: width max(864, 800) = 864, height max(630,
    // 600) = 630, both within the usable 1400×860.
    const qreal width =
        std::max(visibleFrame->width() * m_initialContentFraction.width(), m_minimumContentSize.width());
    const qreal height =
        std::max(visibleFrame->height() * m_initialContentFraction.height(), m_minimumContentSize.height());
    // Lowering comes last, so on a small screen the usable frame beats the minimum content size.
    return {std::min(width, usable.width()), std::min(height, usable.height())};
}

QRectF QZWindowLayoutMetrics::centeredFrame(const QRectF &frame, const QRectF &visibleFrame) const
{
    const QRectF usable = usableFrame(visibleFrame);
    if (usable.width() <= 0 || usable.height() <= 0)
        return frame;
    const qreal width = std::min(usable.width(), frame.width());
    const qreal height = std::min(usable.height(), frame.height());
    // Example: usable 1400×860 at (20, 45) has its centre at (720, 475); an 864×630 frame lands at
    // (288, 160).
    return {usable.center().x() - width * 0.5, usable.center().y() - height * 0.5, width, height};
}

QRectF QZWindowLayoutMetrics::recoveredFramePreservingSize(const QRectF &frame, const QRectF &visibleFrame) const
{
    const QRectF usable = usableFrame(visibleFrame);
    if (usable.width() <= 0 || usable.height() <= 0)
        return frame;
    // A frame narrower than the minimum visible width needs only its own width on screen.
    const qreal visibleWidth = std::min(m_minimumVisibleWidth, frame.width());
    const qreal visibleTop = std::min(m_minimumVisibleTitlebarHeight, frame.height());
    // The bound applied last wins where both cannot hold: the right edge, and the top of the usable frame.
    qreal x = std::max(frame.left(), usable.left() + visibleWidth - frame.width());
    x = std::min(x, usable.right() - visibleWidth);
    // The top may sit no lower than visibleTop above the usable bottom, then no higher than the
    // usable top. Example: usable y 45 to 905, top 1000: min(1000, 861) = 861.
    qreal top = std::min(frame.top(), usable.bottom() - visibleTop);
    top = std::max(top, usable.top());
    return {x, top, frame.width(), frame.height()};
}

void QZWindowLayoutMetrics::applyInitialPresentation(QWidget *window, const QRectF &visibleFrame,
                                                     CorvaneCoreUI::WindowSystem &windows) const
{
    // The size is set first and the centred frame is then computed from the geometry the window
    // system reports back, so whatever size it actually gave the window is what gets centred;
    // toSize rounds each side.
    const QSize size = initialContentSize(visibleFrame).toSize();
    QRect geometry = windows.geometry(window);
    geometry.setSize(size);
    windows.setGeometry(window, geometry);
    const QRect centered = centeredFrame(windows.geometry(window), visibleFrame).toRect();
    if (centered != windows.geometry(window))
        windows.setGeometry(window, centered);
}

void QZWindowLayoutMetrics::recoverPresentation(QWidget *window, CorvaneCoreUI::WindowSystem &windows) const
{
    // With no visible frame reported the window stays where it is.
    const std::optional<QRect> visible = windows.visibleFrame(window);
    if (!visible)
        return;
    const QRect recovered = recoveredFramePreservingSize(windows.geometry(window), *visible).toRect();
    if (recovered != windows.geometry(window))
        windows.setGeometry(window, recovered);
}
