/*
 * Watches raw X11 client messages for the window manager's delete request on the main window and,
 * while a modal dialog blocks that window, turns it into a queued call of the quit callback. The
 * setup function interns the two protocol atoms once and installs a filter object owned by the
 * given owner. The filter compares each incoming message against those atoms and the main window's
 * native handle, and lets everything else through.
 */
#include "BerthixBlockedWindowClose.h"

#include <CoreUI/Presentation/ModalKeyFocus.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The reply is awaited right away; only_if_exists is 0, so the server creates the atom if
    // needed. xcb allocates the reply, which is released with std::free, and a failed request
    // yields XCB_ATOM_NONE.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

class BlockedWindowCloseFilter final
    : public QObject
    , public QAbstractNativeEventFilter
{
public:
    BlockedWindowCloseFilter(QObject *owner, xcb_atom_t protocols, xcb_atom_t deleteWindow,
                             std::function<QWidget *()> mainWindow, std::function<void()> quit)
        : QObject(owner)
        , m_protocols(protocols)
        , m_deleteWindow(deleteWindow)
        , m_mainWindow(std::move(mainWindow))
        , m_quit(std::move(quit))
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client, as the window manager's close is, so it
        // is masked off before the type is compared.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        // A delete request is a 32-bit WM_PROTOCOLS message whose first data word is
        // WM_DELETE_WINDOW; anything else is passed on.
        if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
            return false;
        const QWidget *window = m_mainWindow();
        // The window's own handle: asking the widget for its id would make it a native window.
        const QWindow *handle = window ? window->windowHandle() : nullptr;
        // Other windows and an unblocked main window are passed on, so Qt handles those closes
        // itself.
        if (!handle || client->window != xcb_window_t(handle->winId())
            || CorvaneCoreUI::modalDialogsBlocking(window).isEmpty())
            return false;
        // Never from inside the native event: the quit asks on the window, ends dialogs and runs its own loop.
        QMetaObject::invokeMethod(this, m_quit, Qt::QueuedConnection);
        // Returning true keeps the message from Qt.
        return true;
    }

private:
    xcb_atom_t m_protocols;
    xcb_atom_t m_deleteWindow;
    std::function<QWidget *()> m_mainWindow;
    std::function<void()> m_quit;
};

} // namespace

void quitOnBlockedMainWindowClose(QObject *owner, std::function<QWidget *()> mainWindow, std::function<void()> quit)
{
    // Only the xcb platform delivers these messages; on any other platform nothing is installed.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");
    // Without both atoms the filter could never match, so none is installed.
    if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
        return;
    // Removed from the application as it goes, with its owner.
    auto *filter = new BlockedWindowCloseFilter(owner, protocols, deleteWindow, std::move(mainWindow), std::move(quit));
    qGuiApp->installNativeEventFilter(filter);
}
