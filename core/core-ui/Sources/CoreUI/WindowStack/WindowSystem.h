#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace CorvaneCoreUI {

// Every operation the kit's window machinery performs on top-level windows, in one place, so that tests can record
// the order in which windows are brought in, sent away and made key (offscreen, z-order and focus cannot be seen).
// Frames are client rectangles (geometry(), never the frame geometry a window manager adds). A window is visible
// when it is shown and not minimised. Main thread only.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // The implementation over Qt's widgets that the kit uses unless told otherwise.
    static WindowSystem &qt();

    // Shows the window and brings it in front of the others.
    virtual void orderFront(QWidget *window) = 0;
    // Hides the window; it stays alive.
    virtual void orderOut(QWidget *window) = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void makeKeyAndOrderFront(QWidget *window) = 0;
    // Makes this application the active one, ignoring other applications.
    virtual void activateApplication() = 0;
    virtual void minimize(QWidget *window) = 0;
    virtual void restore(QWidget *window) = 0;
    virtual void enterFullScreen(QWidget *window) = 0;
    virtual void setGeometry(QWidget *window, const QRect &geometry) = 0;

    virtual bool isVisible(const QWidget *window) const = 0;
    virtual bool isMinimized(const QWidget *window) const = 0;
    virtual bool isFullScreen(const QWidget *window) const = 0;
    virtual QRect geometry(const QWidget *window) const = 0;
    // The available geometry of the window's screen, else of the primary screen; none without screens.
    virtual std::optional<QRect> visibleFrame(const QWidget *window) const = 0;
};

// Qt's widgets: the default of every window stack; tests derive from it to record what is asked.
class QtWindowSystem : public WindowSystem
{
public:
    void orderFront(QWidget *window) override;
    void orderOut(QWidget *window) override;
    void makeKeyAndOrderFront(QWidget *window) override;
    void activateApplication() override;
    void minimize(QWidget *window) override;
    void restore(QWidget *window) override;
    void enterFullScreen(QWidget *window) override;
    void setGeometry(QWidget *window, const QRect &geometry) override;

    bool isVisible(const QWidget *window) const override;
    bool isMinimized(const QWidget *window) const override;
    bool isFullScreen(const QWidget *window) const override;
    QRect geometry(const QWidget *window) const override;
    std::optional<QRect> visibleFrame(const QWidget *window) const override;
};

} // namespace CorvaneCoreUI
