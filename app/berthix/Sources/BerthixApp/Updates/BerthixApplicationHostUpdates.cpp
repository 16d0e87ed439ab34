/*
 * Connects BerthixApplicationHost to the update checker. configureUpdateController creates the
 * standard controller from the environment's identity, the installed build number and a callback
 * that supplies the window its notices appear over. accountRefreshHandlers routes the account
 * server's update configuration to that controller. Both capture the host through a QPointer, so a
 * callback that runs after the host is destroyed does nothing.
 */
#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BerthixApp/Updates/BerthixUpdateIdentity.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <ModUpdate/ModUpdateStandardController.h>

#include <QPointer>

namespace {

// Does nothing when the host is gone or configureUpdateController has not yet created a
// controller. The co_return makes this a coroutine returning a task, even though it never
// suspends.
QCoro::Task<void> forwardUpdateConfiguration(QPointer<BerthixApplicationHost> host,
                                             std::optional<ModAccountServerAppUpdateConfiguration> configuration)
{
    if (host && host->updateController())
        host->updateController()->applyServerConfiguration(std::move(configuration));
    co_return;
}

} // namespace

void BerthixApplicationHost::configureUpdateController(const QZAppEnvironment &environment)
{
    QPointer<BerthixApplicationHost> self(this);
    // The checker's notices go over the main window, brought back alone; before the lifecycle there is none.
    auto presentationWindow = [self]() -> QWidget * {
        if (!self)
            return nullptr;
        // The window stack returns to its root before the lifecycle check, so this happens even
        // when the callback then returns nullptr.
        self->windowStack().reopenRoot(true);
        if (!self->m_lifecycle)
            return nullptr;
        // The lifecycle is prepared for the required update before its main window is handed over.
        self->m_lifecycle->prepareForRequiredUpdate();
        return self->m_lifecycle->mainWindow();
    };
    m_updateController = std::make_unique<ModUpdateStandardController>(
        BerthixUpdateIdentity::clientIdentity(environment),
        BerthixUpdateIdentity::installedVersionCode(m_seams.informationPropertyList()), std::move(presentationWindow),
        QZDiagnosticRuntime::recorder());
}

ModAccountDefaultClient::Handlers BerthixApplicationHost::accountRefreshHandlers()
{
    // Starts from no handlers, so only appUpdateConfiguration and the feature configuration
    // handlers are set.
    ModAccountDefaultClient::Handlers handlers = ModAccountDefaultClient::Handlers::none();
    QPointer<BerthixApplicationHost> self(this);
    handlers.appUpdateConfiguration = [self](std::optional<ModAccountServerAppUpdateConfiguration> configuration) {
        return forwardUpdateConfiguration(self, std::move(configuration));
    };
    addFeatureConfigurationHandlers(handlers);
    return handlers;
}
