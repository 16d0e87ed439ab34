#pragma once

class QWidget;

namespace CorvaneCoreUI {

// Hands the keyboard back to `window` once a sheet, prompt or panel over it has closed: the window becomes the active
// one, and `focus` takes the focus again when it still belongs to that window. The window system answers an
// activation later, so Qt is told at once too: a shortcut pressed next already reaches the window. A window that is
// gone or hidden is left alone.
void returnKeyboardFocus(QWidget *window, QWidget *focus);

} // namespace CorvaneCoreUI
