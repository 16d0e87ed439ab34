#pragma once

#include <QIcon>

#include <CoreUI/StatusItem/StatusItemPresentation.h>

#include <functional>
#include <memory>

class QMenu;

// One item in the desktop's status area, as the status item controller drives it. The item is removed when its
// object goes away.
class QZStatusItemBackend
{
public:
    // Told of every activation of the item by the user.
    using ClickHandler = std::function<void(QZStatusItemInteraction)>;
    // Makes an item, or none where the desktop has no status area.
    using Factory = std::function<std::unique_ptr<QZStatusItemBackend>(ClickHandler)>;

    virtual ~QZStatusItemBackend() = default;

    // `icon` is null when the presentation's symbol has no picture.
    virtual void show(const QIcon &icon, const QZStatusItemPresentation &presentation) = 0;
    // Pops `menu` up at the item, without waiting for it; the menu is deleted once it closes.
    virtual void popUp(std::unique_ptr<QMenu> menu) = 0;
};

namespace QZStatusItemBackends {

// The desktop's tray through QSystemTrayIcon; none when the desktop has no tray (offscreen, Xvfb, many desktops).
std::unique_ptr<QZStatusItemBackend> systemTray(QZStatusItemBackend::ClickHandler onClick);

} // namespace QZStatusItemBackends
