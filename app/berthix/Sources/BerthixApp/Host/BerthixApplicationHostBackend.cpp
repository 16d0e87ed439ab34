/*
 * Assembles what the backend brings to the host: the support window, the account runtime, the
 * diagnostic service, crash reporting, and the feedback and account pages. It also keeps the
 * identity bar in step with the account. assembleBackendSupport makes these parts in an order each
 * later one relies on and checks that the host still exists after every suspension. It returns the
 * login-provider availability that startUp hands to the identity bar. The diagnostic service is
 * given a session provider that asks the account client for the session on every call.
 */
#include "BerthixApplicationHost.h"

#include "AccountStateObservation.h"

#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BerthixApp/Localization/BerthixAppL10n.h>
#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <ModFeedback/ModFeedbackWindowConfiguration.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModSupport/ModSupportSection.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserAccountWindowConfiguration.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <QPointer>

namespace {

// Asked anew on every use, so that a client always sends the session of the moment.
QZDiagnosticService::SessionProvider sessionProvider(std::shared_ptr<ModAccountClient> accountClient)
{
    // The account client is shared into the closure, and each call awaits its current state. No
    // session gives no snapshot; otherwise the snapshot carries the session's account number and
    // app account session.
    return [accountClient = std::move(accountClient)]() -> QCoro::Task<std::optional<QZBackendSessionSnapshot>> {
        const ModAccountState state = co_await accountClient->currentState();
        if (!state.session)
            co_return std::nullopt;
        co_return QZBackendSessionSnapshot{state.session->accountNo, state.session->appAccountSession};
    };
}

} // namespace

QCoro::Task<ModAccountLoginProviderAvailability> BerthixApplicationHost::assembleBackendSupport(
    QZAppEnvironment environment)
{
    QPointer<BerthixApplicationHost> self(this);
    // First: the account's sign-in pages are pushed onto this window's page stack.
    m_supportPresenter = std::make_unique<ModSupportPresenter>(
        QStringLiteral("berthix.support"), QString(),
        ModSupportPresenter::Placement{windowStack(), QZWindowStackNodeID(QString(BerthixWindowStackNode::support)),
                                       QZWindowStackNodeID(QString(BerthixWindowStackNode::main))});
    // A seam's login parts take precedence; without them, the e-mail login is built on the
    // presenter's page stack.
    ModAccountRuntime::LoginPartsFactory loginParts =
        m_seams.loginParts ? m_seams.loginParts : ModAccountRuntime::emailLogin(m_supportPresenter->pageStack());
    // The environment's switch, not the application's alone: without a backend address a refresh is not even tried.
    const bool backendOn = environment.backend().isEnabled;
    QCoro::Task<std::unique_ptr<ModAccountRuntime>> creating = ModAccountRuntime::create(
        environment, std::move(loginParts), backendOn, accountRefreshHandlers(), m_seams.accountDependencies());
    std::unique_ptr<ModAccountRuntime> runtime = co_await std::move(creating);
    // If the host went away while the runtime was being made, the runtime is dropped and the
    // caller gets unavailable.
    if (!self)
        co_return ModAccountLoginProviderAvailability::unavailable();
    m_accountRuntime = std::move(runtime);
    const ModAccountRuntime::Services services = m_accountRuntime->services();

    // Made only with a log store; without one the service stays null, and every later use sees
    // null. The package builder is given 5 * 1024 * 1024, that is 5,242,880.
    if (m_logStore)
        m_diagnosticService = std::make_shared<QZDiagnosticService>(
            m_logStore, environment, std::make_shared<QZURLSessionHTTPClient>(),
            sessionProvider(services.accountClient), QZDiagnosticPackageBuilder(5 * 1024 * 1024),
            QZDiagnosticRuntime::recorder());

    // Crash reporting gets the same account client and state observer before the feedback and
    // account pages are made.
    QCoro::Task<void> installing = installCrashReporting(services.accountClient, services.accountStateObserver);
    co_await std::move(installing);
    if (!self)
        co_return ModAccountLoginProviderAvailability::unavailable();

    auto feedbackClient = std::make_shared<ModFeedbackDefaultClient>(
        environment, services.accountClient, std::make_shared<QZURLSessionHTTPClient>(), m_diagnosticService,
        QZDiagnosticRuntime::recorder());
    // Set once here from whether the diagnostic service exists. The feedback window's
    // configuration and feedbackIncludesDiagnostics both follow this flag.
    m_feedbackIncludesDiagnostics = m_diagnosticService != nullptr;
    m_feedbackSurfaceController = std::make_unique<ModFeedbackSurfaceController>(
        std::move(feedbackClient), services.loginCoordinator,
        ModFeedbackWindowConfiguration::standard(ModSupportSections::title(ModSupportSection::feedback),
                                                 m_feedbackIncludesDiagnostics));
    m_accountSurfaceController = std::make_unique<ModUserAccountSurfaceController>(
        services.accountClient, services.accountRefreshCoordinator, services.accountStateObserver,
        accountConfiguration(), services.loginCoordinator);
    // The availability comes from the runtime's initial snapshot, read after every part has been
    // built.
    co_return m_accountRuntime->initialSnapshot().loginProviderAvailability;
}

ModUserAccountWindowConfiguration BerthixApplicationHost::accountConfiguration() const
{
    // The same retention text and the product name stored by startUp go into both the logout and
    // the account-deletion confirmations.
    const QString retained = BerthixAppL10n::resolve(BerthixAppL10n::Key::accountLocalDataRetention);
    ModUserAccountWindowConfiguration configuration;
    configuration.windowTitle = ModSupportSections::title(ModSupportSection::account);
    configuration.logoutConfirmation =
        ModUserAccountLogoutConfirmationConfiguration::standard(m_identityProductName, retained);
    configuration.accountDeletionConfirmation =
        ModUserAccountDeletionConfirmationConfiguration::standard(m_identityProductName, retained);
    return configuration;
}

void BerthixApplicationHost::startIdentityObservation(ModAccountLoginProviderAvailability providerAvailability)
{
    // A running observation is cancelled before a new one starts, so only one task updates the
    // identity bar.
    if (m_identityObservationTask)
        m_identityObservationTask->cancel();
    QPointer<BerthixApplicationHost> self(this);
    // The product name and the availability are captured by value at start; a later change to
    // either reaches the bar only through a new observation.
    m_identityObservationTask = BerthixAccountStateObservation::start(
        m_accountRuntime->services().accountStateObserver,
        [self, productName = m_identityProductName,
         available = providerAvailability.isAvailable()](const ModAccountState &state) {
            // Checked on every state, because states can arrive after the host or its lifecycle is
            // gone.
            if (self && self->m_lifecycle)
                self->m_lifecycle->updateIdentity(ModUserIdentityPresentation::resolve(productName, state, available));
        });
}
