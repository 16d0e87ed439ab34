/*
 * Owns the menu bar controller, gives it the open-window and quit actions at construction, and
 * forwards Dock sync updates and localization refreshes to it.
 */
#include "BerthixMenuBarBridge.h"

#include <BerthixUI/MainWindow/MenuBarController.h>

BerthixMenuBarBridge::BerthixMenuBarBridge(std::function<void()> openWindow, std::function<void()> requestQuit)
    : m_controller(std::make_unique<BerthixMenuBarController>())
{
    // Moved in, so the bridge keeps no copy of either action.
    m_controller->onOpenWindow = std::move(openWindow);
    m_controller->onRequestQuit = std::move(requestQuit);
}

BerthixMenuBarBridge::~BerthixMenuBarBridge()
{
    m_controller->invalidate();
}

void BerthixMenuBarBridge::update(const BerthixDockSyncState &dockSyncState)
{
    m_controller->update(dockSyncState);
}

void BerthixMenuBarBridge::refreshLocalization()
{
    m_controller->refreshLocalization();
}
