#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// The file and folder choosers of the product's windows: Qt's own (never the desktop's) dialog, window-modal on the
// window, opened and awaited, never run in an event loop of its own. Tests find the dialog among the window's
// children by its object name and answer it as a user would.
namespace BerthixFileChooser {

enum class Kind { file, folder };

struct Request
{
    // The dialog's object name.
    QString identifier;
    QString title;
    Kind kind = Kind::file;
    // Name filters of the files that may be chosen; none allows every file.
    QStringList nameFilters;
    // The folder the dialog opens in; empty leaves it to the dialog, which opens in the process's working folder.
    QString startFolder = {};
};

// The absolute path chosen; none when the dialog was cancelled, the window is gone or not shown.
QCoro::Task<std::optional<QString>> choose(QWidget *window, Request request);

} // namespace BerthixFileChooser
