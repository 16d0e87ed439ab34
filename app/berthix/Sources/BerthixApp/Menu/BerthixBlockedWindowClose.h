#pragma once

#include <functional>

class QObject;
class QWidget;

// Qt drops the window manager's close request (the title bar's close button, a desktop's Close) for a window that a
// modal dialog blocks, before any event reaches the program: over a sheet, a question, a panel or a note the main
// window could not be closed at all. Installed under X11, that close of the blocked `mainWindow` runs `quit` on the
// next turn of the event loop instead; an unblocked window closes the ordinary way. The filter lives as long as
// `owner`. Does nothing on other platforms. Main thread only.
void quitOnBlockedMainWindowClose(QObject *owner, std::function<QWidget *()> mainWindow, std::function<void()> quit);
