#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <functional>
#include <memory>

class BerthixMenuBarController;

// The product's item in the menu bar behind the coordinator's seam: it shows the Dock synchronisation, and its
// click and quit item run the given actions. Main thread only.
class BerthixMenuBarBridge final : public BerthixMenuBarSurface
{
public:
    BerthixMenuBarBridge(std::function<void()> openWindow, std::function<void()> requestQuit);
    ~BerthixMenuBarBridge() override;
    BerthixMenuBarBridge(const BerthixMenuBarBridge &) = delete;
    BerthixMenuBarBridge &operator=(const BerthixMenuBarBridge &) = delete;

    BerthixMenuBarController &controller() const { return *m_controller; }

    void update(const BerthixDockSyncState &dockSyncState) override;
    void refreshLocalization() override;

private:
    std::unique_ptr<BerthixMenuBarController> m_controller;
};
