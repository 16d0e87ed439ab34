#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace CorvaneCoreUI {

// Sees the keys of one window before its widgets and the application's shortcuts do: an application event filter that
// looks only at key events sent to widgets of that window and goes away with its owner (it is the owner's child).
// A claimed key is consumed: its shortcut override is accepted, so no shortcut fires, and its press goes to `handle`
// instead of the focused widget. Key filters and their order are described in KeyFilters.md beside the kit's sources.
class WindowKeyMonitor final : public QObject
{
public:
    // Whether the monitor takes the key; `handle` is called for each claimed press.
    using Claims = std::function<bool(const QKeyEvent &)>;
    using Handle = std::function<void(const QKeyEvent &)>;

    WindowKeyMonitor(QWidget *window, Claims claims, Handle handle, QObject *owner);
    ~WindowKeyMonitor() override;

    QWidget *window() const { return m_window; }

    // Stops looking at keys and deletes the monitor on a later turn: safe from inside its own handler.
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    Claims m_claims;
    Handle m_handle;
    bool m_stopped = false;
};

// Return as the kit's key handling counts it: Return or keypad Enter, with no Control, Alt or Meta held.
bool isPlainReturn(const QKeyEvent &event);

} // namespace CorvaneCoreUI
