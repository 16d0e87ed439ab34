/*
 * Raises and activates a visible window, telling Qt at once as well, then refocuses the given
 * widget if it belongs to that window.
 */
#include "FocusReturn.h"

#include <QApplication>
#include <QWidget>

namespace CorvaneCoreUI {

void returnKeyboardFocus(QWidget *window, QWidget *focus)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (focus && focus->window() == window)
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace CorvaneCoreUI
