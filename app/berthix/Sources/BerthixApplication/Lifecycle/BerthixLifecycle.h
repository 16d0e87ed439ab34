#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>
#include <BerthixApplication/Coordinator/BerthixSupportActions.h>
#include <BerthixApplication/Coordinator/BerthixTerminationRequest.h>

#include <BaseAnalytics/QZAnalyticsReporter.h>
#include <ModUser/ModUserAvatarLoader.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <stop_token>

class BerthixAppCoordinator;
class QWidget;
class QZWindowStackController;

// The one object through which the host drives the application layer. Until start() has succeeded it holds no
// coordinator, and every operation then has a fixed, harmless answer: termination is allowed, commands are off and
// there is no main window. Confined to the main thread.
class BerthixLifecycle final : public QObject
{
public:
    // The product's own windows over the host's window stack: at start the main window becomes the stack's root
    // (account pictures fetched through `avatarLoader`), beside the menu-bar item and the scan-folder window; a quit
    // the user asks for in them is the application's own quit, which the host answers through
    // prepareForTermination().
    BerthixLifecycle(BerthixSupportActions supportActions, QZWindowStackController &windowStack,
                     QZAnalyticsReporter analyticsReporter, ModUserAvatarLoader avatarLoader);
    // `surfaces` are the windows the coordinator presents through, as given; no window of its own is built.
    BerthixLifecycle(BerthixSupportActions supportActions, std::shared_ptr<BerthixWindowStackSurface> windowStack,
                     QZAnalyticsReporter analyticsReporter, BerthixAppSurfaces surfaces = {});
    ~BerthixLifecycle() override;

    // Opens the configuration store of the process's host root, builds the runtime and the coordinator over the real
    // adapters and starts it; only then is the coordinator kept. The store's failure (in practice the cancellation
    // through `token`) is passed on and nothing is kept.
    QCoro::Task<void> start(std::stop_token token = {});
    QCoro::Task<void> stop();
    // True when the application may terminate now.
    QCoro::Task<bool> prepareForTermination(BerthixTerminationRequest request = BerthixTerminationRequest::user);
    QCoro::Task<void> refreshDockSettings();
    // After a change of the application language.
    void refreshLocalization();
    bool isUpdateInstallationReady() const;

    // The identity bar's content; the latest is kept and shown in the main window from its first picture on.
    void updateIdentity(const ModUserIdentityPresentation &presentation);
    const std::optional<ModUserIdentityPresentation> &identity() const { return m_identity; }

    void reopen();
    void prepareForRequiredUpdate();
    // The main window from the moment the start builds it, so that the host's menu is on it when it is first shown.
    QWidget *mainWindow() const;
    BerthixCommandAvailability commandAvailability() const;
    void openSettings();
    void createProfileFromMenu();
    void deleteProfileFromMenu();
    void renameProfileFromMenu();
    void toggleEditingFromMenu();
    void cancelEditingFromMenu();
    void focusSearchFromMenu();
    void openIconSettingsFromMenu();
    void openScanPathsFromMenu();

    const std::shared_ptr<BerthixAppCoordinator> &coordinator() const { return m_coordinator; }

private:
    // The main window while a coordinator exists.
    BerthixMainWindowSurface *window() const;
    void returnToRoot(bool force);

    std::shared_ptr<BerthixAppCoordinator> m_coordinator;
    // The coordinator while it starts, before it becomes `m_coordinator`.
    std::weak_ptr<BerthixAppCoordinator> m_startingCoordinator;
    BerthixSupportActions m_supportActions;
    std::shared_ptr<BerthixWindowStackSurface> m_windowStack;
    QZAnalyticsReporter m_analyticsReporter;
    BerthixAppSurfaces m_surfaces;
    // Set by the constructor over the host's window stack: the main window is built at start.
    QPointer<QZWindowStackController> m_windowStackController;
    std::optional<ModUserAvatarLoader> m_avatarLoader;
    std::optional<ModUserIdentityPresentation> m_identity;
};
