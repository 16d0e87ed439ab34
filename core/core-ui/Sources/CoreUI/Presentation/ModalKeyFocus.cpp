/*
 * Works out which shown modal dialogs block a window, and, once the application-wide event filter
 * is installed, hands activation back to the front one of them whenever a blocked window becomes
 * active. modalDialogsBlocking scans every top-level widget, keeps those that blocks() accepts and
 * orders them so that an owned dialog comes after its owner. The filter takes the last of that
 * list and reactivates it from a queued call.
 */
#include "ModalKeyFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace CorvaneCoreUI {

namespace {

bool isOwnedBy(const QWidget *dialog, const QWidget *window)
{
    // Starts at the dialog's parent and compares each ancestor's top-level window, so ownership at
    // any depth counts.
    for (const QWidget *owner = dialog->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window)
            return true;
    }
    return false;
}

bool blocks(const QWidget *dialog, const QWidget *window)
{
    // A window never blocks itself, a hidden dialog blocks nothing, and a dialog that owns the
    // window cannot block it, so a window opened from a dialog stays usable.
    if (dialog == window || !dialog->isVisible() || isOwnedBy(window, dialog))
        return false;
    switch (dialog->windowModality()) {
    case Qt::NonModal:
        return false;
    case Qt::WindowModal:
        return isOwnedBy(dialog, window);
    case Qt::ApplicationModal:
        return true;
    }
    return false;
}

class ModalKeyKeeper final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        const auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        const QList<QWidget *> dialogs = modalDialogsBlocking(window);
        if (dialogs.isEmpty())
            return false;
        // Not while the window manager is still handing the activation over, which would undo it.
        QMetaObject::invokeMethod(
            this,
            [dialog = QPointer<QWidget>(dialogs.last())] {
                if (dialog && dialog->isVisible() && !dialog->isActiveWindow()) {
                    dialog->raise();
                    dialog->activateWindow();
                }
            },
            Qt::QueuedConnection);
        // Returns false so the activation event still reaches the window it was meant for.
        return false;
    }
};

} // namespace

QList<QWidget *> modalDialogsBlocking(const QWidget *window)
{
    QList<QWidget *> dialogs;
    if (!window)
        return dialogs;
    // The list of windows follows no order of opening; a dialog opened over another is owned by it.
    for (QWidget *candidate : QApplication::topLevelWidgets()) {
        if (!blocks(candidate, window))
            continue;
        const auto over = std::find_if(dialogs.begin(), dialogs.end(),
                                       [candidate](const QWidget *dialog) { return isOwnedBy(dialog, candidate); });
        // Inserting before the first dialog the candidate owns puts owners ahead: with A owning B,
        // B found first and A next gives A, B.
        dialogs.insert(over, candidate);
    }
    return dialogs;
}

void keepKeysOnModalDialogs()
{
    // The keeper is a child of qApp, so the guard lets a later call install a new one only after
    // the old one is gone.
    static QPointer<ModalKeyKeeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new ModalKeyKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace CorvaneCoreUI
