#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/AppIntent.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/MainSnapshot.h>
#include <BerthixDomain/Status.h>
#include <CoreUI/Presentation/ToastPresenter.h>
#include <ModUser/ModUserAvatarLoader.h>

#include "../DockStrip/DockImageProvider.h"
#include "MainWindowCommandAvailability.h"
#include "RestorationProgressWindowController.h"
#include "UnsavedChangesResolution.h"

class BerthixAppGridView;
class BerthixDockPreviewView;
class BerthixDockStageView;
class BerthixHiddenDockItemsView;
class BerthixMainPageHostView;
class BerthixProfileSidebarView;
class ModUserIdentityBarView;
struct ModUserIdentityPresentation;
class QVariant;
class QMenu;
class QWidget;
class QZButton;
struct QZAsyncTextPromptContent;
class QZCheckboxView;
class QZIconButton;
class QZInlineStatusBanner;
class QZPopupSelector;
class QZResponsiveSplitViewController;
class QZSearchInputView;
class QZTextLabel;
class QZWindowStackController;

// The product's main window: the profiles sidebar (title, profile cards, identity bar) beside a workspace that
// stacks the dock editor (header, stage with the dock preview, running-only filter, status area, hidden-items tray)
// over the applications (header with title, count, search and sort, then the grid).
//
// The application layer pushes complete states through `update`; every gesture comes back as one intent through
// `onIntent`, and a close request through `onCloseRequested`. Regions are redrawn only when their slice of the
// snapshot changed, and controls set from a snapshot raise nothing. The status area holds the undo button and the
// status line: the sync-failure and needs-configuration banners, else the last status told while it is work under way
// or a failure. Results and refusals are toasts; every status is told once, in one place, without taking the focus.
// Questions to the user (prompts, confirmations, choosers) are window-modal sheets awaited in tasks that hold the
// controller weakly. Closing the window never quits the program. Main thread only.
class BerthixMainWindowController final : public QObject
{
public:
    // The window is built but not shown: showing it is the window stack's.
    BerthixMainWindowController(QZWindowStackController *windowStack, BerthixDockImageProvider imageProvider,
                                ModUserAvatarLoader avatarLoader, QObject *parent = nullptr);
    ~BerthixMainWindowController() override;

    // The only way the user's actions leave the window; dropped while unset.
    std::function<void(const BerthixAppIntent &)> onIntent;
    // The user asked to close the window; the application layer closes or hides it. While unset the window closes
    // as any window does.
    std::function<void()> onCloseRequested;

    QWidget *window() const;

    // Draws one complete state; an equal one changes nothing.
    void update(const BerthixMainSnapshot &snapshot, const QStringList &profiles, const QString &activeProfile,
                const BerthixDockPresentationSettings &dockPresentationSettings);
    void updateIdentity(const ModUserIdentityPresentation &presentation);
    // From the last state drawn.
    BerthixMainWindowCommandAvailability commandAvailability() const;
    // Every text again in the language now in force, the last state included.
    void refreshLocalization();

    // Sheets and toasts on the window, for the application layer's outcomes.
    void showError(const BerthixStatus &status);
    void showMessage(const QString &title, const QString &message);
    // Ends the message sheet of that title if it is the one on the window.
    void dismissMessage(const QString &title);
    void showToast(const QString &message, QZToastPriority priority = QZToastPriority::normal);

    // The restoration window, opened by a progress only while the application is active and this window visible.
    void showRestorationProgress(const BerthixRestorationProgressPresentation &presentation);
    void showRestorationFailure(const BerthixStatus &status, const BerthixStatus &retryStatus,
                                std::function<void()> onRetry, std::function<void()> onReturn);
    // With the retry action's own title.
    void showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                std::function<void()> onReturn);
    void dismissRestorationProgress();
    BerthixRestorationProgressWindowController *restorationController() const { return m_restorationController.get(); }

    // Places the window on the screen under the pointer the first time only.
    void prepareForStackPresentation();

    // The application menu's commands. They do not consult `commandAvailability`.
    void createProfileCommand();
    void deleteProfileCommand();
    void renameProfileCommand();
    void toggleEditingCommand();
    void cancelEditingCommand();
    void focusSearchCommand();
    void openIconSettingsCommand();
    void openScanPathsCommand();

    // Save, discard or keep editing; keep editing also without a window or when the sheet ends otherwise.
    QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges(std::optional<QString> message = std::nullopt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Window;
    friend class Window;

    // Structure.
    void buildUI();
    QWidget *buildSidebarPanel();
    QWidget *buildEditorHeader();
    QWidget *buildStatusArea();
    QWidget *buildApplicationsHeader();
    QWidget *buildWorkspace();
    void bindActions();
    ModUserIdentityBarView *identityBarView();
    void applyWorkspaceSizes();
    void configureSortPopup();
    void raise(const BerthixAppIntent &intent) const;

    // Rendering.
    void updateMainControls(const BerthixMainSnapshot &snapshot);
    void updateCommandState(const BerthixMainSnapshot &snapshot);
    void updateCountLabel(const BerthixMainSnapshot &snapshot);
    void updateStatusBanner(const BerthixDockSyncState &state, bool catalogLoading);
    // Each status not told yet goes to its one place, in order; a status already in a sheet or in the sync banner
    // goes nowhere.
    void tellStatuses(const BerthixMainSnapshot &snapshot);
    void tellStatus(const BerthixStatus &status, const BerthixDockSyncState &dockSyncState);
    void updateStatusStackVisibility();
    void scheduleDeferredClose();

    // Actions and flows. A flow runs as a task from the next event-loop turn, holds the controller weakly and reads
    // the state it needs when it runs.
    bool hasUnsavedChanges() const;
    bool windowShouldClose();
    bool requestClose();
    void handleEscapeKey();
    void toggleEditMode();
    void showDockSortMenu();
    void dockSortItemSelected(const QVariant &mode);
    void searchChanged(const QString &text);
    void dropRestorationController();
    void startCreateProfile();
    // None: the active profile as it is when the flow runs.
    void startRenameProfile(std::optional<QString> name);
    void startDeleteProfile(std::optional<QString> name);
    void startChooseCustomIcon(QString bundleID);
    void startResolution(bool closesAfterwards);
    // Why `typed` cannot name a profile (another one has it), else none; `renamed` may keep its own name.
    std::optional<QString> takenNameRefusal(const QString &typed, const std::optional<QString> &renamed) const;
    static QCoro::Task<std::optional<QString>> askProfileName(QPointer<BerthixMainWindowController> self,
                                                              QZAsyncTextPromptContent content,
                                                              std::optional<QString> renamed);
    static QCoro::Task<void> createProfileFlow(QPointer<BerthixMainWindowController> self);
    static QCoro::Task<void> renameProfileFlow(QPointer<BerthixMainWindowController> self, std::optional<QString> name);
    static QCoro::Task<void> deleteProfileFlow(QPointer<BerthixMainWindowController> self, std::optional<QString> name);
    static QCoro::Task<void> chooseCustomIconFlow(QPointer<BerthixMainWindowController> self, QString bundleID);
    static QCoro::Task<void> resolutionFlow(QPointer<BerthixMainWindowController> self, bool closesAfterwards);

    QZWindowStackController *m_windowStack;
    ModUserAvatarLoader m_avatarLoader;
    std::unique_ptr<Window> m_window;
    BerthixMainPageHostView *m_hostView = nullptr;
    QZResponsiveSplitViewController *m_splitViewController = nullptr;
    QWidget *m_workspace = nullptr;
    QZTextLabel *m_activeProfileLabel;
    QZTextLabel *m_profilesTitle;
    BerthixProfileSidebarView *m_profileSidebar;
    ModUserIdentityBarView *m_identityBarView = nullptr;
    BerthixDockPreviewView *m_dockPreview;
    BerthixDockStageView *m_dockStage;
    BerthixHiddenDockItemsView *m_hiddenDockItems;
    BerthixAppGridView *m_appGrid;
    QZCheckboxView *m_runningFilterCheckbox;
    QString m_iconStyleTitle;
    QString m_iconStyleToolTip;
    QZIconButton *m_dockSortButton;
    QZIconButton *m_renameProfileButton;
    QZPopupSelector *m_appSortPopup;
    QZTextLabel *m_countLabel;
    QZInlineStatusBanner *m_statusBanner;
    QWidget *m_statusStack = nullptr;
    QZButton *m_undoProfileButton;
    QZButton *m_editLayoutButton;
    QZButton *m_cancelEditingButton;
    // Kept in step with the state, never placed in the window.
    QZButton *m_iconStyleButton;
    QZSearchInputView *m_searchField;
    QZTextLabel *m_appsTitle;
    QPointer<QMenu> m_dockSortMenu;
    bool m_isUpdatingControls = false;
    std::optional<BerthixMainSnapshot> m_lastSnapshot;
    QStringList m_lastProfiles;
    QString m_lastActiveProfile;
    bool m_lastIsEditingLayout = false;
    BerthixDockPresentationSettings m_dockPresentationSettings;
    std::unique_ptr<QZToastPresenter> m_toastPresenter;
    // The count of the last status told, the status last put in a sheet until the next status is told, and what the
    // status line shows when no sync banner takes it.
    std::optional<std::uint64_t> m_toldStatusCount;
    std::optional<BerthixStatus> m_statusInSheet;
    std::optional<BerthixStatus> m_statusLineStatus;
    std::unique_ptr<BerthixRestorationProgressWindowController> m_restorationController;
    bool m_closeAfterEditingResolution = false;
    bool m_hasPresentedWindow = false;
    QPointer<QWidget> m_responderBeforeSearch;
};
