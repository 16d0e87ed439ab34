#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <QList>

#include <cstdint>
#include <optional>

class QWidget;

// What the host does for its menu items and commands; each action does nothing while the object it forwards to does
// not exist.
enum class BerthixMenuAction : std::uint8_t {
    openSettings,
    createProfile,
    renameProfile,
    deleteProfile,
    toggleEditing,
    cancelEditing,
    openIconSettings,
    openScanPaths,
    focusSearch,
    sendFeedback,
    exportDiagnostics,
    showProductGuide,
    checkForUpdates,
    quit,
    // The about item's own: the support window's about section, this platform having no standard about panel.
    showAbout,
};

// The update checker's two flags that menus and commands follow.
struct BerthixUpdateFlags
{
    bool canCheck = false;
    bool isUsageBlocked = false;

    bool operator==(const BerthixUpdateFlags &) const = default;
};

// The host as its menus and commands see it. Answers are taken at the moment they are asked for, so enablement
// follows the lifecycle and the update checker without any rebuild. Main thread only.
class BerthixCommandTarget
{
public:
    virtual ~BerthixCommandTarget() = default;

    // The application layer's command availability; none before start-up has created the lifecycle.
    virtual std::optional<BerthixCommandAvailability> commandAvailability() const = 0;
    // None before start-up has created the update checker.
    virtual std::optional<BerthixUpdateFlags> updateFlags() const = 0;
    virtual void perform(BerthixMenuAction action) = 0;
    // None before start-up has made the main window.
    virtual QWidget *mainWindow() const = 0;
    // The windows that carry the menu bar, as far as they exist.
    virtual QList<QWidget *> menuWindows() const = 0;
};

namespace BerthixMenuValidation {

// Whether an item acting through the host may be chosen now: Check for updates follows the checker's can-check
// flag; while a required update blocks usage only Quit is left; once the lifecycle exists everything is; before,
// only Settings and Quit.
bool isEnabled(BerthixMenuAction action, const BerthixCommandTarget &target);

} // namespace BerthixMenuValidation
