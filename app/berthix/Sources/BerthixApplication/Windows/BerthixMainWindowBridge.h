#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>

#include <BerthixUI/DockStrip/DockImageProvider.h>
#include <ModUser/ModUserAvatarLoader.h>

#include <functional>
#include <memory>

class BerthixMainWindowController;
class QZWindowStackController;

// The product's main window as the application layer drives it: the window controller of the interface library
// behind the coordinator's window and dialog seams. Building it makes the window the root of the window stack
// ("berthix.main"); the window's close button leaves that node. Main thread only.
class BerthixMainWindowBridge final
    : public BerthixMainWindowSurface
    , public BerthixAppDialogs
{
public:
    // Without a window stack the window is built but belongs to no stack.
    BerthixMainWindowBridge(QZWindowStackController *windowStack, BerthixDockImageProvider imageProvider,
                            ModUserAvatarLoader avatarLoader);
    ~BerthixMainWindowBridge() override;
    BerthixMainWindowBridge(const BerthixMainWindowBridge &) = delete;
    BerthixMainWindowBridge &operator=(const BerthixMainWindowBridge &) = delete;

    BerthixMainWindowController &controller() const { return *m_controller; }
    // Where nothing would bring a closed window back, its close button quits instead of leaving the node: the window
    // stays while the quit puts the user's Dock back, and is there again should the quit not go through.
    void quitOnClose(std::function<void()> requestTermination);

    QWidget *window() const override;
    void setIntentSink(IntentSink sink) override;
    void update(const BerthixMainSnapshot &snapshot, const QStringList &profiles, const QString &activeProfile,
                const BerthixDockPresentationSettings &dockPresentationSettings) override;
    void updateIdentity(const ModUserIdentityPresentation &presentation) override;
    void prepareForStackPresentation() override;
    BerthixCommandAvailability commandAvailability() const override;
    void createProfileCommand() override;
    void deleteProfileCommand() override;
    void renameProfileCommand() override;
    void toggleEditingCommand() override;
    void cancelEditingCommand() override;
    void focusSearchCommand() override;
    void openIconSettingsCommand() override;
    void openScanPathsCommand() override;
    void refreshLocalization() override;

    void showError(const BerthixStatus &status) override;
    void showMessage(const QString &title, const QString &message) override;
    void dismissMessage(const QString &title) override;
    QCoro::Task<BerthixUnsavedChangesResolution> resolveUnsavedChanges() override;
    void showRestorationProgress(BerthixRestorationStage stage) override;
    void showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                std::function<void()> onReturn) override;
    void dismissRestorationProgress() override;

private:
    std::unique_ptr<BerthixMainWindowController> m_controller;
};
