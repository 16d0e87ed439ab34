#pragma once

#include <BerthixDomain/AppIntent.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/MainSnapshot.h>
#include <BerthixDomain/RuntimeProgressStates.h>
#include <BerthixDomain/Status.h>
#include <BerthixUI/MainWindow/MainWindowCommandAvailability.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>
#include <BerthixUI/MainWindow/UnsavedChangesResolution.h>

#include <QCoro/QCoroTask>

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class QZPageStackWindowController;
struct ModUserIdentityPresentation;

// The menu commands the host validates: the main window answers them.
using BerthixCommandAvailability = BerthixMainWindowCommandAvailability;

// The window-stack nodes of the product's windows.
namespace BerthixWindowStackNode {
inline constexpr QLatin1String main{"berthix.main"};
inline constexpr QLatin1String support{"berthix.support"};
inline constexpr QLatin1String productGuide{"berthix.product-guide"};
inline constexpr QLatin1String iconSettings{"berthix.icon-settings"};
inline constexpr QLatin1String scanPaths{"berthix.scan-paths"};
inline constexpr QLatin1String debug{"berthix.debug"};
} // namespace BerthixWindowStackNode

// The main window as the application layer drives it: content in, commands forwarded. The window belongs to the
// interface library; the layer reaches it only through this seam, so it runs and is tested without one.
class BerthixMainWindowSurface
{
public:
    using IntentSink = std::function<void(const BerthixAppIntent &)>;

    virtual ~BerthixMainWindowSurface() = default;

    virtual QWidget *window() const = 0;
    // Where every user action of the window goes; dropped while none is set.
    virtual void setIntentSink(IntentSink sink) = 0;
    virtual void update(const BerthixMainSnapshot &snapshot, const QStringList &profiles, const QString &activeProfile,
                        const BerthixDockPresentationSettings &dockPresentationSettings) = 0;
    virtual void prepareForStackPresentation() = 0;
    virtual BerthixCommandAvailability commandAvailability() const = 0;

    virtual void createProfileCommand() = 0;
    virtual void deleteProfileCommand() = 0;
    virtual void renameProfileCommand() = 0;
    virtual void toggleEditingCommand() = 0;
    virtual void cancelEditingCommand() = 0;
    virtual void focusSearchCommand() = 0;
    virtual void openIconSettingsCommand() = 0;
    virtual void openScanPathsCommand() = 0;
    // Every text again in the language now in force.
    virtual void refreshLocalization() = 0;
    // The identity bar's content, as the host resolves it from the account.
    virtual void updateIdentity(const ModUserIdentityPresentation &presentation) = 0;
};

// The sheets and windows the coordinator raises over the main window; none waits for the user.
class BerthixAppDialogs
{
public:
    virtual ~BerthixAppDialogs() = default;

    virtual void showError(const BerthixStatus &status) = 0;
    virtual void showMessage(const QString &title, const QString &message) = 0;
    // Ends the message of that title while it still shows, for a message that no longer holds; any other sheet stays.
    virtual void dismissMessage(const QString &title) = 0;

    // Asks what becomes of unsaved layout edits; the sheet is awaited, never run in a nested event loop.
    virtual QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges() = 0;
    virtual void showRestorationProgress(BerthixRestorationStage stage) = 0;
    // The restoration window stays open in its failure state until the user picks one of the two actions.
    virtual void showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                        std::function<void()> onReturn) = 0;
    virtual void dismissRestorationProgress() = 0;
};

// The menu-bar item's picture of the Dock synchronisation.
class BerthixMenuBarSurface
{
public:
    virtual ~BerthixMenuBarSurface() = default;

    virtual void update(const BerthixDockSyncState &dockSyncState) = 0;
    virtual void refreshLocalization() = 0;
};

// The icon style settings page, refreshed with each new state while it is on screen.
class BerthixIconSettingsSurface
{
public:
    virtual ~BerthixIconSettingsSurface() = default;

    virtual bool isVisible() const = 0;
    virtual QCoro::Task<void> refresh() = 0;
    virtual void refreshLocalization() = 0;
};

// The host's one window stack, as far as the application layer presents and hides windows through it.
class BerthixWindowStackSurface
{
public:
    virtual ~BerthixWindowStackSurface() = default;

    // Returns to the main window; without `force` the other windows' leave guards may refuse.
    virtual void reopenRoot(bool force) = 0;
    virtual void hideAll() = 0;
};

// Everything the coordinator shows or asks the process to do. Any part may be missing: a missing window shows
// nothing, and without a terminator a quit request is dropped.
struct BerthixAppSurfaces
{
    std::shared_ptr<BerthixMainWindowSurface> mainWindow;
    std::shared_ptr<BerthixAppDialogs> dialogs;
    std::shared_ptr<BerthixMenuBarSurface> menuBar;
    std::shared_ptr<BerthixIconSettingsSurface> iconSettings;
    std::shared_ptr<BerthixWindowStackSurface> windowStack;
    // The windows of the secondary pages, registered under the main window's node of the window stack.
    std::shared_ptr<QZPageStackWindowController> scanPathsPageStack;
    std::shared_ptr<QZPageStackWindowController> iconSettingsPageStack;
    // Asks the application to terminate; the host then asks the lifecycle whether it may.
    std::function<void()> requestTermination;
};
