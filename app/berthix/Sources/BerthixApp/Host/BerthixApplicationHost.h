#pragma once

#include <BaseApplication/QZApplicationHost.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixApplication/Coordinator/BerthixSupportActions.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountRuntime.h>
#include <PlatformAsync/TaskHandle.h>

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class BerthixApplicationMenu;
class BerthixCommandCenter;
class BerthixCommandTarget;
class BerthixLifecycle;
class ModAboutSurfaceController;
class ModProductGuidePresenter;
class ModSettingsSurfaceController;
class ModUpdateChecking;
class QAction;
class ModFeedbackSurfaceController;
class ModSupportPresenter;
class ModUserAccountSurfaceController;
class QZAnalyticsApplicationRuntime;
class QZCrashCaptureRuntime;
class QZCrashService;
class QZDiagnosticLogStore;
class QZDiagnosticService;
class QZDiagnosticSink;
class QZFeatureConfigRuntime;
class QZWindowStackController;
class QWidget;
struct ModUserAccountWindowConfiguration;

// The composition root of the executable: builds every runtime of the process in a fixed order at launch, starts the
// product through its lifecycle facade, wires the account into the support window, the feedback page, crash capture
// and the identity bar, and answers the application object's events. Main thread only.
class BerthixApplicationHost final
    : public QObject
    , public QZApplicationHost
{
public:
    // What the process supplies and a test replaces.
    struct Seams
    {
        // The application's information property list, read anew on every use.
        std::function<QByteArray()> informationPropertyList;
        // The place the application runs in, before the backend switch is applied.
        std::function<QZAppEnvironment()> environment;
        // Starts the lifecycle; its failure is the start-up failure.
        std::function<QCoro::Task<void>(BerthixLifecycle &, std::stop_token)> startLifecycle;
        // Shows a user-facing failure as one modal alert.
        std::function<void(const QString &domain, int code, const QString &description)> presentError;
        // Shows the outcome of something the user asked for, or what the start had to do, as one window-modal note
        // over `window` (or the active window without one).
        std::function<void(QWidget *window, const QString &title, const QString &message)> presentNotice;
        std::function<ModAccountRuntime::Dependencies()> accountDependencies;
        // The sign-in; none: the e-mail login on the support window's pages.
        ModAccountRuntime::LoginPartsFactory loginParts;
        std::function<bool()> isApplicationActive;
        // The application's own bundle resources: the about page's information and legal links.
        QString applicationResources = QStringLiteral(":/Berthix");

        static Seams live();
    };

    BerthixApplicationHost(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime, Seams seams = Seams::live());
    ~BerthixApplicationHost() override;

    // Only a real Boolean true under "CorvaneBackendEnabled" enables the backend.
    bool backendEnabled() const;
    QZWindowStackController &windowStack();

    QCoro::Task<void> bootstrap(QZApplicationBootstrapContext context) override;
    void refreshLocalization(const QZLocalizationSnapshot &snapshot) override;
    void applicationDidBecomeActive() override;
    void applicationDidResignActive() override;
    bool applicationShouldHandleReopen(const QZApplicationReopenContext &context) override;
    QCoro::Task<bool> confirmUserTermination() override;
    QCoro::Task<bool> prepareForTermination() override;
    QCoro::Task<void> prepareForUnattendedTermination() override;
    void cancelPendingOperations() override;
    QCoro::Task<void> stop() override;

    // What the delegate's hooks reach.
    QZAnalyticsApplicationRuntime &analyticsRuntime() const { return *m_analyticsRuntime; }
    QZCrashService *crashService() const { return m_crashService.get(); }
    // Releases the crash service, the diagnostic service and the log store, in this order.
    void releaseDiagnostics();

    BerthixLifecycle *lifecycle() const { return m_lifecycle.get(); }
    ModAccountRuntime *accountRuntime() const { return m_accountRuntime.get(); }
    ModSupportPresenter *supportPresenter() const { return m_supportPresenter.get(); }
    ModUserAccountSurfaceController *accountSurfaceController() const { return m_accountSurfaceController.get(); }
    ModFeedbackSurfaceController *feedbackSurfaceController() const { return m_feedbackSurfaceController.get(); }
    bool feedbackIncludesDiagnostics() const { return m_feedbackIncludesDiagnostics; }
    QZDiagnosticService *diagnosticService() const { return m_diagnosticService.get(); }
    ModUpdateChecking *updateController() const { return m_updateController.get(); }
    QZFeatureConfigRuntime *featureConfigRuntime() const { return m_featureConfigRuntime.get(); }
    ModProductGuidePresenter *productGuidePresenter() const { return m_productGuidePresenter.get(); }
    ModSettingsSurfaceController *settingsSurfaceController() const { return m_settingsSurfaceController.get(); }
    ModAboutSurfaceController *aboutSurfaceController() const { return m_aboutSurfaceController.get(); }

    // The application menu and the command catalog, made anew in the current language: at launch and after every
    // language change.
    void installApplicationMenu();
    BerthixCommandCenter *commandCenter() const { return m_commandCenter.get(); }
    BerthixApplicationMenu *applicationMenu() const { return m_applicationMenu.get(); }
    // Whether an item acting through the host may be chosen now; true for every other item.
    bool validateMenuItem(const QAction &item) const;

    // What the menu items acting through the host do; each does nothing while its object does not exist.
    void openSettingsFromApplicationMenu();
    void createProfileFromApplicationMenu();
    void renameProfileFromApplicationMenu();
    void deleteProfileFromApplicationMenu();
    void toggleEditingFromApplicationMenu();
    void cancelEditingFromApplicationMenu();
    void openIconSettingsFromApplicationMenu();
    void openScanPathsFromApplicationMenu();
    void focusSearchFromApplicationMenu();
    void sendFeedbackFromApplicationMenu();
    void showAboutFromApplicationMenu();
    void exportDiagnosticsFromApplicationMenu();
    void showProductGuideFromApplicationMenu();
    void checkForUpdatesFromApplicationMenu();
    void quitFromApplicationMenu();

    // Saves the diagnostics of the last day where the user chooses; without a diagnostic service, an alert.
    void exportDiagnostics();

private:
    QCoro::Task<void> startUp(QZAppEnvironment environment, std::stop_token token);
    // The log store, made off the main thread; without one (its folder cannot be made) start-up goes on.
    QCoro::Task<void> installDiagnostics(QZAppEnvironment environment);
    QCoro::Task<ModAccountLoginProviderAvailability> assembleBackendSupport(QZAppEnvironment environment);
    QCoro::Task<void> installCrashReporting(std::shared_ptr<ModAccountClient> accountClient,
                                            std::shared_ptr<ModAccountStateObserving> accountStateObserver);
    ModUserAccountWindowConfiguration accountConfiguration() const;
    void startIdentityObservation(ModAccountLoginProviderAvailability providerAvailability);
    BerthixSupportActions supportActions();
    void configureUpdateController(const QZAppEnvironment &environment);
    // The settings, about and guide pages, then the support window's sections; nothing of it when the about
    // information is invalid.
    void configureSecondaryPages();
    void configureSupportNavigation();
    // The host registers no feature keys: the runtime keeps what the backend sends for the libraries that read it.
    QCoro::Task<void> installFeatureConfiguration(const QZAppEnvironment &environment);
    void addFeatureConfigurationHandlers(ModAccountDefaultClient::Handlers &handlers) const;
    // What an account refresh brings besides the account: the app-update configuration goes to the update checker,
    // the feature configuration and a failure to fetch it to the feature-configuration runtime.
    ModAccountDefaultClient::Handlers accountRefreshHandlers();
    // Rejects every modal dialog open on the main window.
    void endMainWindowDialogs();

    Seams m_seams;
    // First, so that it outlives every window registered in it.
    std::unique_ptr<QZWindowStackController> m_windowStack;
    std::unique_ptr<ModAccountRuntime> m_accountRuntime;
    std::unique_ptr<BerthixLifecycle> m_lifecycle;
    std::shared_ptr<QZCrashCaptureRuntime> m_crashRuntime;
    std::unique_ptr<QZCrashService> m_crashService;
    std::optional<PlatformAsync::TaskHandle<void>> m_crashAccountObservationTask;
    std::unique_ptr<QZAnalyticsApplicationRuntime> m_analyticsRuntime;
    std::optional<PlatformAsync::TaskHandle<void>> m_identityObservationTask;
    std::shared_ptr<QZDiagnosticLogStore> m_logStore;
    // The process's diagnostic sink before the log store took its place.
    std::shared_ptr<QZDiagnosticSink> m_previousDiagnosticSink;
    std::shared_ptr<QZDiagnosticService> m_diagnosticService;
    QString m_identityProductName = QStringLiteral("Berthix");
    std::unique_ptr<ModUserAccountSurfaceController> m_accountSurfaceController;
    std::unique_ptr<ModFeedbackSurfaceController> m_feedbackSurfaceController;
    std::unique_ptr<ModSupportPresenter> m_supportPresenter;
    std::unique_ptr<ModProductGuidePresenter> m_productGuidePresenter;
    // Shared with the support window's page factories, which hold them.
    std::shared_ptr<ModSettingsSurfaceController> m_settingsSurfaceController;
    std::shared_ptr<ModAboutSurfaceController> m_aboutSurfaceController;
    std::unique_ptr<ModUpdateChecking> m_updateController;
    std::shared_ptr<QZFeatureConfigRuntime> m_featureConfigRuntime;
    std::shared_ptr<BerthixCommandTarget> m_commandTarget;
    std::unique_ptr<BerthixCommandCenter> m_commandCenter;
    std::unique_ptr<BerthixApplicationMenu> m_applicationMenu;
    bool m_feedbackIncludesDiagnostics = false;
};
