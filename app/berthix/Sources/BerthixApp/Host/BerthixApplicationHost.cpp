/*
 * Runs the host's start-up. It supplies the live seams and reads the backend switch from the
 * bundled property list. It then installs diagnostics, analytics, update control, feature
 * configuration and backend support, in that order, before starting the lifecycle that shows the
 * main window. The host is held through a QPointer across every suspension, and each awaited step
 * is followed by a check that it still exists. The stop token is checked directly only after
 * diagnostics and is otherwise handed to the lifecycle's start. Support actions hold the host
 * weakly, so calling one after teardown does nothing.
 */
#include "BerthixApplicationHost.h"

#include <BaseAnalytics/QZAnalyticsApplicationRuntime.h>
#include <BaseAnalytics/QZAnalyticsPreferenceStore.h>
#include <BaseConfig/QZFeatureConfigRuntime.h>
#include <BaseCrash/QZCrashService.h>
#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseLogging/QZDiagnosticLogStore.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Host/BerthixBundleInformation.h>
#include <BerthixApp/Localization/BerthixAppL10n.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <BerthixUI/MainWindow/MainWindowLayoutPolicy.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/PreferenceDomainUserDefaults.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/PropertyListError.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModSettings/ModSettingsSurfaceController.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUpdateAPI/ModUpdateChecking.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserAvatarLoader.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

QByteArray bundledInformationPropertyList()
{
    // A resource that cannot be opened gives an empty array rather than an error; callers decode
    // whatever comes back.
    QFile file(QStringLiteral(":/Berthix/Info.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void presentErrorAlert(const QString &domain, int code, const QString &description)
{
    // Has no parent and is shown with open(), so the call returns at once. WA_DeleteOnClose frees
    // the alert when the user closes it.
    auto *alert = new QMessageBox(QMessageBox::Critical, QStringLiteral("Berthix"), description, QMessageBox::Ok);
    // The object name joins domain and code: the start-up failure gives "BerthixStartup.1".
    alert->setObjectName(domain + u'.' + QString::number(code));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void presentNoticeAlert(QWidget *window, const QString &title, const QString &message)
{
    auto *note = new QMessageBox(QMessageBox::Information, title, message, QMessageBox::Ok, window);
    note->setObjectName(QStringLiteral("Berthix.Notice"));
    note->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal only when a window is given; with none, the note blocks the whole application.
    note->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    note->open();
}

// The start read the application's preferences before anything could be shown, and set a damaged file aside: the
// user is told once, over the window that now shows the defaults, that their language, look and text size went with it.
void tellOfSetAsidePreferences(const BerthixApplicationHost::Seams &seams, QWidget *window)
{
    // An empty list means no file was set aside, and no note is shown.
    if (HostPlatform::PreferenceDomain::takeSetAsideFiles(HostPlatform::PreferenceDomainUserDefaults::applicationDomain)
            .isEmpty())
        return;
    seams.presentNotice(window, BerthixAppL10n::resolve(BerthixAppL10n::Key::preferencesSetAsideTitle),
                        BerthixAppL10n::resolve(BerthixAppL10n::Key::preferencesSetAside));
}

std::shared_ptr<const QZAnalyticsPreferenceStore> analyticsPreference()
{
    // The analytics preference is read from the process's application defaults domain, under the
    // store's own default key.
    return std::make_shared<QZUserDefaultsAnalyticsPreferenceStore>(
        HostPlatform::applicationDefaultsDomain(HostPaths::processDefault()),
        QZUserDefaultsAnalyticsPreferenceStore::defaultKey);
}

} // namespace

BerthixApplicationHost::Seams BerthixApplicationHost::Seams::live()
{
    // loginParts stays empty, which assembleBackendSupport takes as the e-mail login on the
    // support window's pages.
    return {
        .informationPropertyList = bundledInformationPropertyList,
        .environment = QZAppEnvironment::live,
        .startLifecycle = [](BerthixLifecycle &lifecycle, std::stop_token token) { return lifecycle.start(token); },
        .presentError = presentErrorAlert,
        .presentNotice = presentNoticeAlert,
        .accountDependencies = ModAccountRuntime::Dependencies::live,
        .loginParts = {},
        .isApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
    };
}

// Only the analytics runtime is made here; every other runtime waits for bootstrap and startUp.
BerthixApplicationHost::BerthixApplicationHost(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime, Seams seams)
    : m_seams(std::move(seams))
    , m_crashRuntime(std::move(crashRuntime))
    , m_analyticsRuntime(std::make_unique<QZAnalyticsApplicationRuntime>(analyticsPreference()))
{
}

BerthixApplicationHost::~BerthixApplicationHost()
{
    // Runs in the destructor body, while every member still exists.
    cancelPendingOperations();
}

bool BerthixApplicationHost::backendEnabled() const
{
    try {
        // Decoded on every call, since the seam reads the property list anew each time.
        const HostPlatform::PropertyList list =
            HostPlatform::PropertyListCodec::decode(m_seams.informationPropertyList());
        const HostPlatform::PropertyList::Dictionary *dictionary = list.asDictionary();
        const HostPlatform::PropertyList *value =
            dictionary ? dictionary->value(QStringLiteral("CorvaneBackendEnabled")) : nullptr;
        // A root that is not a dictionary, a missing key or a non-Boolean value all give false,
        // because an empty asBoolean result falls back to false.
        return value && value->asBoolean().value_or(false);
    } catch (const HostPlatform::PropertyListError &) {
        return false;
    }
}

QZWindowStackController &BerthixApplicationHost::windowStack()
{
    // Made on first use, so startUp, supportActions, assembleBackendSupport and the delegate all
    // share one stack, whichever of them asks first.
    if (!m_windowStack)
        m_windowStack = std::make_unique<QZWindowStackController>(BerthixMainWindowLayoutPolicy::windowMetrics());
    return *m_windowStack;
}

QCoro::Task<void> BerthixApplicationHost::bootstrap(QZApplicationBootstrapContext context)
{
    // The environment is rebuilt with the live state directory and identity. Its backend is
    // replaced by the disabled configuration unless the property list enables it, and its bundle
    // version comes from the same property list.
    QZAppEnvironment live = m_seams.environment();
    // The backend switch is the application's own: an address without it reaches nothing.
    const QZAppEnvironment environment =
        QZAppEnvironment(live.stateDirectory(), live.identity(),
                         backendEnabled() ? live.backend() : QZBackendConfiguration::disabled())
            .withBundleVersion(BerthixBundleInformation::bundleVersion(m_seams.informationPropertyList()));
    // The context's stop token moves into startUp, which checks it once after diagnostics and
    // passes it to the lifecycle's start.
    co_await startUp(environment, std::move(context.stopToken));
}

QCoro::Task<void> BerthixApplicationHost::startUp(QZAppEnvironment environment, std::stop_token token)
{
    // After each co_await the host may have been destroyed; every later member access waits on a
    // check of this pointer.
    QPointer<BerthixApplicationHost> self(this);
    // Stored before the first suspension, so the account pages and identity observation use the
    // environment's product name instead of the default "Berthix".
    m_identityProductName = environment.identity().productName;
    QCoro::Task<void> installing = installDiagnostics(environment);
    co_await std::move(installing);
    if (!self || token.stop_requested())
        co_return;

    m_analyticsRuntime->install(environment.stateDirectory());
    configureUpdateController(environment);
    QCoro::Task<void> configuring = installFeatureConfiguration(environment);
    co_await std::move(configuring);
    if (!self)
        co_return;
    QCoro::Task<ModAccountLoginProviderAvailability> assembling = assembleBackendSupport(environment);
    const ModAccountLoginProviderAvailability providerAvailability = co_await std::move(assembling);
    if (!self)
        co_return;
    configureSecondaryPages();

    // Made only now because it needs the window stack, the support actions and the analytics
    // reporter of runtimes that already exist.
    m_lifecycle = std::make_unique<BerthixLifecycle>(supportActions(), windowStack(), m_analyticsRuntime->reporter(),
                                                     ModUserAvatarLoader(std::make_shared<QZURLSessionHTTPClient>()));
    // The main window's first frame shows the account signed out until the account runtime knows better.
    if (m_accountRuntime)
        m_lifecycle->updateIdentity(ModUserIdentityPresentation::resolve(
            m_identityProductName, ModAccountState::signedOut(), providerAvailability.isAvailable()));
    // started turns true only if startLifecycle returns without throwing; an exception of any type
    // leads to the alert below instead.
    bool started = false;
    try {
        co_await m_seams.startLifecycle(*m_lifecycle, token);
        started = true;
    } catch (...) {
        // The cause is the configuration store's; the user is told that start-up failed and nothing more.
    }
    if (!self)
        co_return;
    // On failure the alert uses domain "BerthixStartup" and code 1. Nothing after it runs, so a
    // failed start never starts identity observation or the account runtime's later work.
    if (!started) {
        m_seams.presentError(QStringLiteral("BerthixStartup"), 1,
                             BerthixAppL10n::resolve(BerthixAppL10n::Key::startupFailed));
        co_return;
    }
    // The main window was shown while the lifecycle started, before the lifecycle could name it to the menu.
    if (m_applicationMenu)
        m_applicationMenu->attachToWindows();
    // The set-aside note goes over the main window the lifecycle has just shown.
    tellOfSetAsidePreferences(m_seams, m_lifecycle->mainWindow());
    // Both steps need the account runtime; without one, neither runs, just as the signed-out
    // identity above was skipped.
    if (m_accountRuntime) {
        startIdentityObservation(providerAvailability);
        m_accountRuntime->startAfterFirstPresentation();
    }
}

// Each action captures a QPointer to the host and checks it, and the object it reaches, on every
// call. An action called after either is gone does nothing, reports usage as not blocked, or
// returns no window.
BerthixSupportActions BerthixApplicationHost::supportActions()
{
    QPointer<BerthixApplicationHost> self(this);
    // Builds one closure per section; openFeedback, for example, presents
    // ModSupportSection::feedback.
    const auto present = [self](ModSupportSection section) {
        return [self, section] {
            if (self && self->m_supportPresenter)
                self->m_supportPresenter->present(section);
        };
    };
    BerthixSupportActions actions;
    actions.openAccount = present(ModSupportSection::account);
    actions.openFeedback = present(ModSupportSection::feedback);
    actions.openSettings = present(ModSupportSection::settings);
    actions.exportDiagnostics = [self] {
        if (self)
            self->exportDiagnostics();
    };
    actions.isApplicationUsageBlocked = [self] {
        // Without an update controller, usage counts as not blocked.
        return self && self->m_updateController && self->m_updateController->isUsageBlocked();
    };
    actions.supportWindow = [self]() -> QWidget * {
        return self && self->m_supportPresenter ? self->m_supportPresenter->window() : nullptr;
    };
    return actions;
}
