/*
 * Owns the application coordinator and routes the host's lifecycle calls and menu commands to it.
 * start() opens the runtime, builds the live adapters (and, for the window-stack constructor, the
 * main window, the menu-bar item and two page-stack windows), then starts the coordinator. The
 * coordinator is kept in `m_coordinator` only once its start returns, with a weak reference
 * meanwhile for mainWindow() and the destructor. Until then each forwarding method does nothing or
 * gives a default answer. Coroutines hold a QPointer to this object and stop after any await that
 * outlived it.
 */
#include "BerthixLifecycle.h"

#include <BerthixApplication/Coordinator/BerthixAppCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixApplication/Windows/BerthixMainWindowBridge.h>
#include <BerthixApplication/Windows/BerthixMenuBarBridge.h>
#include <BerthixApplication/Windows/BerthixWindowStackBridge.h>
#include <BerthixUI/MainWindow/MenuBarController.h>

#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixUI/IconStyleSettings/IconSettingsAvailability.h>
#include <BerthixUI/Localization/BerthixL10n.h>
#include <HostPaths/HostPaths.h>
#include <PlatformAsync/Clock.h>

#include <QCoreApplication>

// Delegates with empty surfaces, then sets the host's window stack, the avatar loader whose
// presence makes start() build the windows, and a termination request that quits the Qt event
// loop.
BerthixLifecycle::BerthixLifecycle(BerthixSupportActions supportActions, QZWindowStackController &windowStack,
                                   QZAnalyticsReporter analyticsReporter, ModUserAvatarLoader avatarLoader)
    : BerthixLifecycle(std::move(supportActions), std::make_shared<BerthixWindowStackBridge>(windowStack),
                       std::move(analyticsReporter))
{
    m_windowStackController = &windowStack;
    m_avatarLoader = std::move(avatarLoader);
    m_surfaces.requestTermination = [] { QCoreApplication::quit(); };
}

BerthixLifecycle::BerthixLifecycle(BerthixSupportActions supportActions,
                                   std::shared_ptr<BerthixWindowStackSurface> windowStack,
                                   QZAnalyticsReporter analyticsReporter, BerthixAppSurfaces surfaces)
    : m_supportActions(std::move(supportActions))
    , m_windowStack(std::move(windowStack))
    , m_analyticsReporter(std::move(analyticsReporter))
    , m_surfaces(std::move(surfaces))
{
    // The surfaces point at the same window-stack bridge as `m_windowStack`, and start() copies
    // them into the coordinator's adapters, so stop() and returnToRoot() reach one stack.
    m_surfaces.windowStack = m_windowStack;
}

BerthixLifecycle::~BerthixLifecycle()
{
    // The windows built here for the coordinator go with this object, whatever task still holds the coordinator.
    if (const std::shared_ptr<BerthixAppCoordinator> coordinator =
            m_coordinator ? m_coordinator : m_startingCoordinator.lock())
        coordinator->releaseSurfaces();
}

QCoro::Task<void> BerthixLifecycle::start(std::stop_token token)
{
    // Checked after each await: if this object was destroyed meanwhile, the coroutine returns
    // without touching members.
    QPointer<BerthixLifecycle> self(this);
    const QZAppSchedulers schedulers = QZDefaultAppSchedulers::live();
    const auto clock = std::make_shared<PlatformAsync::SystemClock>();
    QCoro::Task<std::shared_ptr<BerthixRuntime>> opening =
        BerthixRuntime::open(std::nullopt, QZAppEnvironment::live(),
                             BerthixL10n::text(BerthixL10n::Key::mainInitialProfileName), schedulers, clock, token);
    // A failure or cancellation of the open propagates from here, before any coordinator exists.
    std::shared_ptr<BerthixRuntime> runtime = co_await std::move(opening);
    if (!self)
        co_return;

    BerthixAppAdapters adapters =
        BerthixAppAdapters::live(std::move(runtime), schedulers, clock, HostPaths::processDefault());
    // These overwrite the corresponding fields returned by live() with the ones this object was
    // given.
    adapters.analyticsReporter = m_analyticsReporter;
    adapters.surfaces = m_surfaces;
    adapters.supportActions = m_supportActions;
    // Only the window-stack constructor sets the loader, so the other constructor keeps the
    // surfaces it was given.
    if (m_avatarLoader) {
        // The window asks the icon loader, which it holds alone, for the applications' pictures.
        auto window = std::make_shared<BerthixMainWindowBridge>(
            m_windowStackController.data(),
            [loader = adapters.iconLoader](BerthixDockApp app) { return loader->data(std::move(app)); },
            *m_avatarLoader);
        adapters.surfaces.mainWindow = window;
        adapters.surfaces.dialogs = window;
        // A click on the item brings the main window back as a reopen does; its quit item is the application's quit.
        auto menuBar = std::make_shared<BerthixMenuBarBridge>(
            [self] {
                // The item may outlive this object; the guard makes a late click do nothing.
                if (self)
                    self->reopen();
            },
            m_surfaces.requestTermination);
        // Without the item nothing would bring a closed window back while the process still manages the Dock.
        if (!menuBar->controller().isAvailable() && m_surfaces.requestTermination)
            window->quitOnClose(m_surfaces.requestTermination);
        adapters.surfaces.menuBar = std::move(menuBar);
        // Both page-stack windows run on the host's controller, each under its own node, with the
        // main node passed as the second node ID.
        adapters.surfaces.iconSettingsPageStack = std::make_shared<QZPageStackWindowController>(
            QString(BerthixWindowStackNode::iconSettings), QString(), *m_windowStackController,
            QZWindowStackNodeID(QString(BerthixWindowStackNode::iconSettings)),
            QZWindowStackNodeID(QString(BerthixWindowStackNode::main)));
        adapters.surfaces.scanPathsPageStack = std::make_shared<QZPageStackWindowController>(
            QString(BerthixWindowStackNode::scanPaths), QString(), *m_windowStackController,
            QZWindowStackNodeID(QString(BerthixWindowStackNode::scanPaths)),
            QZWindowStackNodeID(QString(BerthixWindowStackNode::main)));
    }
    const std::shared_ptr<BerthixAppCoordinator> coordinator = BerthixAppCoordinator::make(std::move(adapters));
    // An identity given before start() got here; updateIdentity() only stored it because there was
    // no coordinator yet.
    if (m_identity)
        coordinator->updateIdentity(*m_identity);
    // Recorded weakly before the start is awaited, so mainWindow() can return the window and the
    // destructor can release surfaces during the start without keeping the coordinator alive.
    m_startingCoordinator = coordinator;
    QCoro::Task<void> starting = coordinator->start();
    co_await std::move(starting);
    if (!self)
        co_return;
    // Kept only after the coordinator's start completed; an exception from it leaves
    // `m_coordinator` empty.
    self->m_coordinator = coordinator;
    // An identity that arrived while the coordinator started.
    if (self->m_identity)
        coordinator->updateIdentity(*self->m_identity);
}

QCoro::Task<void> BerthixLifecycle::stop()
{
    QPointer<BerthixLifecycle> self(this);
    // The local copy keeps the coordinator alive across the await even if this object goes.
    if (const std::shared_ptr<BerthixAppCoordinator> coordinator = m_coordinator) {
        QCoro::Task<void> stopping = coordinator->stop();
        co_await std::move(stopping);
    }
    // Windows are hidden even without a coordinator, but only while this object still exists.
    if (self && self->m_windowStack)
        self->m_windowStack->hideAll();
}

QCoro::Task<bool> BerthixLifecycle::prepareForTermination(BerthixTerminationRequest request)
{
    const std::shared_ptr<BerthixAppCoordinator> coordinator = m_coordinator;
    // Without a started coordinator nothing holds termination back.
    if (!coordinator)
        co_return true;
    QCoro::Task<bool> preparing = coordinator->prepareForTermination(request);
    co_return co_await std::move(preparing);
}

QCoro::Task<void> BerthixLifecycle::refreshDockSettings()
{
    const std::shared_ptr<BerthixAppCoordinator> coordinator = m_coordinator;
    if (!coordinator)
        co_return;
    QCoro::Task<void> refreshing = coordinator->refreshDockPresentationSettings();
    co_await std::move(refreshing);
}

void BerthixLifecycle::refreshLocalization()
{
    if (m_coordinator)
        m_coordinator->refreshLocalization();
}

bool BerthixLifecycle::isUpdateInstallationReady() const
{
    return m_coordinator && m_coordinator->isUpdateInstallationReady();
}

BerthixMainWindowSurface *BerthixLifecycle::window() const
{
    // Only a started coordinator counts; unlike mainWindow() the starting one is ignored, so menu
    // commands stay off during the start.
    return m_coordinator ? m_coordinator->adapters().surfaces.mainWindow.get() : nullptr;
}

void BerthixLifecycle::returnToRoot(bool force)
{
    if (!m_coordinator)
        return;
    // The main window is readied before the stack reopens its root; `force` is passed on unchanged
    // (true from prepareForRequiredUpdate(), false from reopen()).
    if (BerthixMainWindowSurface *main = window())
        main->prepareForStackPresentation();
    if (const std::shared_ptr<BerthixWindowStackSurface> &stack = m_coordinator->adapters().surfaces.windowStack)
        stack->reopenRoot(force);
}

void BerthixLifecycle::updateIdentity(const ModUserIdentityPresentation &presentation)
{
    // Stored even without a coordinator so that start() can apply it once the coordinator exists.
    m_identity = presentation;
    if (m_coordinator)
        m_coordinator->updateIdentity(presentation);
}

void BerthixLifecycle::reopen()
{
    if (!m_coordinator)
        return;
    returnToRoot(false);
    // Recorded only when a coordinator exists, after the root was reopened.
    BerthixDiagnostics::record(BerthixAppEvent::windowReopened);
}

void BerthixLifecycle::prepareForRequiredUpdate()
{
    // Forced, and like reopen() a no-op before the coordinator exists.
    returnToRoot(true);
}

QWidget *BerthixLifecycle::mainWindow() const
{
    // Falls back to the coordinator still starting, which window() does not.
    const std::shared_ptr<BerthixAppCoordinator> coordinator =
        m_coordinator ? m_coordinator : m_startingCoordinator.lock();
    const BerthixMainWindowSurface *main = coordinator ? coordinator->adapters().surfaces.mainWindow.get() : nullptr;
    return main ? main->window() : nullptr;
}

BerthixCommandAvailability BerthixLifecycle::commandAvailability() const
{
    const BerthixMainWindowSurface *main = window();
    return main ? main->commandAvailability() : BerthixCommandAvailability();
}

void BerthixLifecycle::openSettings()
{
    // Calls the support actions through the coordinator's adapters, which start() copied from
    // `m_supportActions`.
    if (m_coordinator)
        m_coordinator->adapters().supportActions.openSettings();
}

void BerthixLifecycle::createProfileFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->createProfileCommand();
}

void BerthixLifecycle::deleteProfileFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->deleteProfileCommand();
}

void BerthixLifecycle::renameProfileFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->renameProfileCommand();
}

void BerthixLifecycle::toggleEditingFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->toggleEditingCommand();
}

void BerthixLifecycle::cancelEditingFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->cancelEditingCommand();
}

void BerthixLifecycle::focusSearchFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->focusSearchCommand();
}

void BerthixLifecycle::openScanPathsFromMenu()
{
    if (BerthixMainWindowSurface *main = window())
        main->openScanPathsCommand();
}

void BerthixLifecycle::openIconSettingsFromMenu()
{
    // Also off when BerthixIconSettingsAvailability::isEnabled is false.
    if (BerthixMainWindowSurface *main = window(); main && BerthixIconSettingsAvailability::isEnabled)
        main->openIconSettingsCommand();
}
