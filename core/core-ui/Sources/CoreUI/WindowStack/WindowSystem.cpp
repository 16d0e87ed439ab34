/*
 * Implements the kit's window operations directly on Qt widgets, with one shared instance handed
 * out by qt(). Minimising, restoring and full screen change only their own bit of the window
 * state, and the read methods answer from the widget and its screen.
 */
#include "WindowSystem.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace CorvaneCoreUI {

WindowSystem &WindowSystem::qt()
{
    // A function-local static, so every caller gets the same instance, created on first use.
    static QtWindowSystem system;
    return system;
}

void QtWindowSystem::orderFront(QWidget *window)
{
    window->show();
    window->raise();
}

void QtWindowSystem::orderOut(QWidget *window)
{
    window->hide();
}

void QtWindowSystem::makeKeyAndOrderFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // Qt hands activation to the window system, which answers later; the kit's callers expect the keyboard now.
    QApplication::setActiveWindow(window);
}

void QtWindowSystem::activateApplication()
{
    // Qt activates an application through its windows: makeKeyAndOrderFront does it.
}

void QtWindowSystem::minimize(QWidget *window)
{
    // The flag is added to the current state, so a full-screen window keeps its full-screen bit
    // while minimised.
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void QtWindowSystem::restore(QWidget *window)
{
    // Only the minimised bit is cleared, so a window minimised from full screen returns to full
    // screen.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

void QtWindowSystem::enterFullScreen(QWidget *window)
{
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

void QtWindowSystem::setGeometry(QWidget *window, const QRect &geometry)
{
    window->setGeometry(geometry);
}

bool QtWindowSystem::isVisible(const QWidget *window) const
{
    // A minimised window is excluded, matching the stack's meaning of visible.
    return window->isVisible() && !window->isMinimized();
}

bool QtWindowSystem::isMinimized(const QWidget *window) const
{
    return window->isMinimized();
}

bool QtWindowSystem::isFullScreen(const QWidget *window) const
{
    return window->isFullScreen();
}

QRect QtWindowSystem::geometry(const QWidget *window) const
{
    return window->geometry();
}

std::optional<QRect> QtWindowSystem::visibleFrame(const QWidget *window) const
{
    // Prefers the screen of the native window once one exists, else the widget's screen; the
    // primary screen is the last fallback.
    QScreen *screen = window->windowHandle() ? window->windowHandle()->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace CorvaneCoreUI
