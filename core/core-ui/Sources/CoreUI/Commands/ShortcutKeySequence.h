#pragma once

#include <QKeySequence>

class QZKeyboardShortcut;

namespace CorvaneCoreUI {

// The Qt key sequence that a shortcut's menu item answers to: Command is Ctrl, Option is Alt, Control is Meta and
// Shift is Shift; an upper-case letter holds Shift as well, as a key equivalent "K" does. Return, Escape, Tab,
// Backspace, Delete, the arrows, the paging keys and F1–F35 are known by the platform's key-equivalent characters.
// An empty sequence when the key names nothing Qt can press.
QKeySequence keySequence(const QZKeyboardShortcut &shortcut);

// The shortcut as this system's menus show it ("Ctrl+Shift+E"): the native text of its key sequence. Empty when the
// key names nothing Qt can press, as the menu item then has no shortcut either.
QString nativeText(const QZKeyboardShortcut &shortcut);

} // namespace CorvaneCoreUI
