#pragma once

#include <CoreUI/StatusItem/StatusItemBackend.h>

#include <functional>
#include <memory>

class QMenu;

// Owns the application's item in the desktop's status area: a symbol whose click runs the owner's primary action
// and whose context click pops up a menu the owner builds afresh for that click. Where the desktop has no status
// area the controller makes no item and reports itself unavailable; the owner keeps what the item offers
// reachable from the application menu. Main thread only.
class QZStatusItemController final
{
public:
    QZStatusItemController(std::function<void()> onPrimaryAction,
                           std::function<std::unique_ptr<QMenu>()> makeSecondaryMenu,
                           const QZStatusItemBackend::Factory &makeItem = QZStatusItemBackends::systemTray);
    ~QZStatusItemController();

    QZStatusItemController(const QZStatusItemController &) = delete;
    QZStatusItemController &operator=(const QZStatusItemController &) = delete;

    // Whether the item is shown: false without a status area and after `invalidate`.
    bool isAvailable() const { return m_item != nullptr; }

    // Shows the presentation on the item; nothing without one.
    void update(const QZStatusItemPresentation &presentation);
    // Runs the primary action, as a click does.
    void performPrimaryAction();
    // Removes the item for good; the owner makes a new controller to show one again. The item goes with the
    // controller too, as no one would be left to answer its clicks.
    void invalidate();

private:
    // Clicks of a removed item are dropped.
    void handleStatusItemClick(QZStatusItemInteraction interaction);

    const std::function<void()> m_onPrimaryAction;
    const std::function<std::unique_ptr<QMenu>()> m_makeSecondaryMenu;
    std::unique_ptr<QZStatusItemBackend> m_item;
};
