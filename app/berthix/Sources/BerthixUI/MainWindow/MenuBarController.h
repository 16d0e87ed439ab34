#pragma once

#include <QtCore/QObject>

#include <BerthixDomain/RuntimeProgressStates.h>
#include <CoreUI/StatusItem/StatusItemController.h>

#include <functional>
#include <memory>

class QMenu;

// The application's item in the menu bar for as long as it runs: it shows whether the user's Dock is in step with
// the active profile, opens the main window on a click and offers to put the Dock back and quit on a right click.
// Where the desktop has no status area the item is unavailable, yet its presentation is still worked out and kept.
// Main thread only.
class BerthixMenuBarController final : public QObject
{
public:
    explicit BerthixMenuBarController(const QZStatusItemBackend::Factory &makeItem = QZStatusItemBackends::systemTray,
                                      QObject *parent = nullptr);
    ~BerthixMenuBarController() override;

    // Opens or raises the main window.
    std::function<void()> onOpenWindow;
    // Asks the application to quit, which first puts the user's Dock and icons back.
    std::function<void()> onRequestQuit;

    void update(const BerthixDockSyncState &dockSyncState);
    // Every text of the item again, in the language now in force.
    void refreshLocalization();
    // As a click on the item does.
    void performPrimaryAction();
    // Takes the item out of the menu bar for good.
    void invalidate();
    // The one-item menu of a right click, built afresh each time so its title follows the language.
    std::unique_ptr<QMenu> makeSecondaryMenu();
    // The menu item's action.
    void requestQuit();

    const BerthixDockSyncState &lastDockSyncState() const { return m_lastDockSyncState; }
    // What the item shows, or would show where there is no status area.
    const QZStatusItemPresentation &presentation() const { return m_presentation; }
    bool isAvailable() const { return m_statusItemController->isAvailable(); }

private:
    void refreshStatusButton();

    BerthixDockSyncState m_lastDockSyncState = BerthixDockSyncState::preparing();
    QZStatusItemPresentation m_presentation;
    std::unique_ptr<QZStatusItemController> m_statusItemController;
};
