// How the window stack keeps its windows together: one shared frame, and minimising, full screen and closing of
// one window mirrored on the active path.

#include "WindowStackController.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <CoreUI/WindowStack/WindowSystem.h>

void QZWindowStackController::observe(QWidget *window)
{
    window->installEventFilter(this);
}

void QZWindowStackController::stopObserving(QWidget *window)
{
    window->removeEventFilter(this);
}

bool QZWindowStackController::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *window = qobject_cast<QWidget *>(watched);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        windowFrameChanged(window);
        break;
    case QEvent::ScreenChangeInternal:
        // Qt tells of the new screen in the middle of the move that took the window there; the frame is known, and
        // can be set, once that move is over.
        QTimer::singleShot(0, this, [self = QPointer(this), moved = QPointer(window)] {
            if (self && moved)
                self->windowScreenChanged(moved);
        });
        break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = window->windowState();
        if (!(old & Qt::WindowMinimized) && (now & Qt::WindowMinimized))
            windowMiniaturized(window);
        else if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
            windowDeminiaturized();
        // Qt tells of full screen only once it is there: a window put there by other means than enterFullScreen
        // announces it now.
        if (!(old & Qt::WindowFullScreen) && (now & Qt::WindowFullScreen) && !isRememberedFullScreenWindow(window))
            windowWillEnterFullScreen(window);
        else if ((old & Qt::WindowFullScreen) && !(now & Qt::WindowFullScreen))
            windowDidExitFullScreen(window);
        break;
    }
    case QEvent::Close:
        // The window decides whether it closes after this filter: a window still hidden on the next turn closed.
        QTimer::singleShot(0, this, [self = QPointer(this), closing = QPointer(window)] {
            if (self && closing && closing->isHidden())
                self->windowWillClose(closing);
        });
        break;
    default:
        break;
    }
    return false;
}

bool QZWindowStackController::isRememberedFullScreenWindow(const QWidget *window) const
{
    return m_fullscreenWindow && m_fullscreenWindow == window;
}

void QZWindowStackController::applyCanonicalFrame(std::optional<QRect> frame, const QWidget *excluding)
{
    if (!frame)
        frame = m_canonicalNormalFrame;
    if (!frame)
        return;
    const QScopedValueRollback applying(m_isApplyingFrame, true);
    for (const Node &node : std::as_const(m_nodes)) {
        QWidget *window = node.window;
        if (!window || window == excluding || m_windows.isFullScreen(window) || m_windows.geometry(window) == *frame)
            continue;
        m_windows.setGeometry(window, *frame);
    }
}

void QZWindowStackController::recoverCanonicalFrame(QWidget *window)
{
    if (m_windows.isFullScreen(window))
        return;
    const std::optional<QRect> visible = m_windows.visibleFrame(window);
    if (!visible)
        return;
    const QRect frame = m_canonicalNormalFrame.value_or(m_windows.geometry(window));
    m_canonicalNormalFrame = m_layoutMetrics.recoveredFramePreservingSize(frame, *visible).toRect();
    applyCanonicalFrame(m_canonicalNormalFrame, nullptr);
}

void QZWindowStackController::windowFrameChanged(QWidget *window)
{
    if (m_isApplyingFrame || isRememberedFullScreenWindow(window) || m_windows.isFullScreen(window))
        return;
    m_canonicalNormalFrame = m_windows.geometry(window);
    applyCanonicalFrame(m_canonicalNormalFrame, window);
}

void QZWindowStackController::windowScreenChanged(QWidget *window)
{
    if (m_isApplyingFrame || isRememberedFullScreenWindow(window) || m_windows.isFullScreen(window))
        return;
    // The frame to keep visible is the one the window was moved to, which its move may not have shared yet.
    m_canonicalNormalFrame = m_windows.geometry(window);
    recoverCanonicalFrame(window);
}

void QZWindowStackController::windowMiniaturized(QWidget *window)
{
    if (m_isApplyingWindowState)
        return;
    const QScopedValueRollback applying(m_isApplyingWindowState, true);
    for (const QZWindowStackNodeID &id : std::as_const(m_activePath)) {
        QWidget *other = liveWindow(id);
        if (other && other != window && m_windows.isVisible(other))
            m_windows.minimize(other);
    }
}

void QZWindowStackController::windowDeminiaturized()
{
    if (m_isApplyingWindowState)
        return;
    const QScopedValueRollback applying(m_isApplyingWindowState, true);
    for (const QZWindowStackNodeID &id : std::as_const(m_activePath))
        if (QWidget *window = liveWindow(id); window && m_windows.isMinimized(window))
            m_windows.restore(window);
    restoreActiveFocus();
}

void QZWindowStackController::enterFullScreen(QWidget *window)
{
    windowWillEnterFullScreen(window);
    m_windows.enterFullScreen(window);
    QTimer::singleShot(0, this, [self = QPointer(this), entering = QPointer(window)] {
        if (self && entering && !self->m_windows.isFullScreen(entering))
            self->handleFullScreenEntryFailure(entering);
    });
}

void QZWindowStackController::windowWillEnterFullScreen(QWidget *window)
{
    m_fullscreenWindow = window;
    for (const QZWindowStackNodeID &id : std::as_const(m_activePath))
        if (QWidget *other = liveWindow(id); other && other != window)
            m_windows.orderOut(other);
}

void QZWindowStackController::windowDidExitFullScreen(QWidget *window)
{
    handleFullScreenEntryFailure(window);
}

void QZWindowStackController::handleFullScreenEntryFailure(QWidget *window)
{
    if (!window || !isRememberedFullScreenWindow(window))
        return;
    m_fullscreenWindow.clear();
    if (m_canonicalNormalFrame)
        applyCanonicalFrame(m_canonicalNormalFrame, nullptr);
    presentPath(m_activePath, {});
}

void QZWindowStackController::windowWillClose(QWidget *window)
{
    if (m_rootID && liveWindow(*m_rootID) == window)
        hideAll();
}
