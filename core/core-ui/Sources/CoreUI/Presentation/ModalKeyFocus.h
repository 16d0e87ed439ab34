#pragma once

#include <QList>

class QWidget;

namespace CorvaneCoreUI {

// The shown modal dialogs that block `window`: those owned by it, at any depth, and those modal to the whole
// application; a dialog opened over another comes after it.
QList<QWidget *> modalDialogsBlocking(const QWidget *window);

// The window manager knows nothing of Qt's modality: a click on a window that a dialog blocks makes that window active,
// and the keys would go to a window that takes none, so Escape and Return would reach nothing. Installed, the keys go
// back to the dialog in front whenever such a window becomes active. Installing it again does nothing. Main thread
// only.
void keepKeysOnModalDialogs();

} // namespace CorvaneCoreUI
