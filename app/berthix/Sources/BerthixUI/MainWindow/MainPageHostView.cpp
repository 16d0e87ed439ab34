/*
 * The main window's root view. When shown, it installs a window key monitor for unmodified Escape
 * and forwards that key to `onEscape`. The monitor is replaced only when the view is shown in a
 * different window from the one already monitored.
 */
#include "MainPageHostView.h"

#include <QtGui/QKeyEvent>

#include <CoreUI/Presentation/WindowKeyMonitor.h>

namespace {

// The keypad flag does not count as a modifier.
bool isPlainEscape(const QKeyEvent &event)
{
    // Keypad Escape, which carries `KeypadModifier`, passes. Shift+Escape or Ctrl+Escape does not.
    return event.key() == Qt::Key_Escape && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

BerthixMainPageHostView::BerthixMainPageHostView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Berthix.MainWindow.Host"));
}

BerthixMainPageHostView::~BerthixMainPageHostView() = default;

void BerthixMainPageHostView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the view again in the same window keeps the existing monitor.
    if (m_escapeMonitor && m_escapeMonitor->window() == window())
        return;
    // The old monitor is stopped before being replaced, so it no longer takes Escape from the
    // previous window.
    if (m_escapeMonitor)
        m_escapeMonitor->stop();
    // A weak pointer, so a key that arrives after the view is gone does nothing.
    const QPointer<BerthixMainPageHostView> self(this);
    // Parented to the view, so the monitor is destroyed with it, and the `QPointer` member then
    // reads null.
    m_escapeMonitor = new CorvaneCoreUI::WindowKeyMonitor(
        window(), isPlainEscape,
        [self](const QKeyEvent &) {
            if (self && self->onEscape)
                self->onEscape();
        },
        this);
}
