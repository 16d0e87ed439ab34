/*
 * Watches one window's keys through an application-wide event filter installed at construction.
 * Each key press and shortcut override sent to a widget of that window is shown to the caller's
 * claim. A claimed override is accepted so the press comes back, and a claimed press goes to the
 * handler and is consumed. `stop` turns the filter off at once and leaves deletion to the event
 * loop.
 */
#include "WindowKeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace CorvaneCoreUI {

WindowKeyMonitor::WindowKeyMonitor(QWidget *window, Claims claims, Handle handle, QObject *owner)
    : QObject(owner)
    , m_window(window)
    , m_claims(std::move(claims))
    , m_handle(std::move(handle))
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeyMonitor::~WindowKeyMonitor()
{
    // The application may already be gone when the owner is destroyed late, so its absence is
    // checked.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void WindowKeyMonitor::stop()
{
    // Set first: events already being dispatched can still reach the filter before deletion, and
    // the flag makes it ignore them.
    m_stopped = true;
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
}

bool WindowKeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_stopped || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_window || !widget || widget->window() != m_window)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // `m_claims` is asked for both the override and the press, so it must answer alike for both.
    if (!m_claims(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the override stops the shortcut map; the press that follows comes back here.
        event->accept();
        return true;
    }
    // The handler may stop the monitor; its copy keeps the handler alive for the call.
    const Handle handle = m_handle;
    handle(key);
    return true;
}

bool isPlainReturn(const QKeyEvent &event)
{
    const bool isReturn = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // Shift and keypad modifiers do not stop a press from counting as Return.
    return isReturn && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace CorvaneCoreUI
