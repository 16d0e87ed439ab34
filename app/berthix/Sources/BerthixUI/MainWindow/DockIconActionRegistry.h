#pragma once

#include <BerthixDomain/ItemCapabilities.h>

#include <functional>
#include <memory>

class QMenu;
class QObject;

enum class BerthixActionID { changeIcon, resetIcon, removeFromDock };

// What a tile tells the registry of the item it shows.
struct BerthixDockIconActionContext
{
    BerthixItemCapabilities capabilities;
    // The application shows a custom icon now.
    bool hasCustomIcon = false;
};

// What each menu item does when chosen.
struct BerthixDockIconActionSelectors
{
    std::function<void()> changeIcon;
    std::function<void()> resetIcon;
    std::function<void()> removeFromDock;
};

// The actions a tile of the Dock picture offers on a right click.
namespace BerthixActionRegistry {

// The tile's context menu, or none when the tile offers no action, so the right click goes on as usual. The items'
// actions run with `target` as their receiver: once it is gone, choosing one does nothing.
std::unique_ptr<QMenu> dockIconMenu(const BerthixDockIconActionContext &context, QObject *target,
                                    const BerthixDockIconActionSelectors &selectors);

} // namespace BerthixActionRegistry
