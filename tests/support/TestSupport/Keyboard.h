#pragma once

#include <QString>
#include <Qt>

class QWidget;

// Keys as a person types them: each one goes to the window that has the focus, which hands it to whatever widget holds
// the focus at that moment, through the platform's own road (shortcuts first, then the focus widget). Sending keys to
// a widget directly reaches it even after it lost the focus, and so hides the faults a user meets.
namespace BerthixKeyboard {

// Types each character of `text` as one key press and release. After every key the focus must still be on the
// widget that had it when typing began; when it moved, or nothing had the focus, the test fails naming both and the
// rest of the text is not typed. Returns whether all of it was typed.
bool typeText(const QString &text);

// A click into `field`, which must take the focus, then `text` typed there as typeText types it. Returns whether all
// of it was typed.
bool typeInto(QWidget *field, const QString &text);

// One key with its modifiers (Tab, Return, Escape, a shortcut): pressed and released in the window that has the
// focus. The focus may move; returns the widget holding it afterwards.
QWidget *pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A left click at the centre of `target`, scrolled into view first, delivered to the widget under the pointer there;
// the test fails when that is not `target` or a part of it (something covers it, or it is outside its window).
void clickAt(QWidget *target);

// Makes `window` the active window, as the window system does when it shows a window or a person clicks one, and
// waits until it is; keys then go to whatever holds the focus in it. Returns whether it became active.
bool activateWindow(QWidget *window);

// What a failure names: the widget's class and object name, or "nothing".
QString describe(const QWidget *widget);

} // namespace BerthixKeyboard
