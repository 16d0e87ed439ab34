/*
 * Implements the host's application-menu entry points. installApplicationMenu creates the command
 * target, command centre and menu once, then reconfigures and reinstalls them on every call. Each
 * FromApplicationMenu handler forwards one menu choice to the lifecycle, the support presenter,
 * the product guide presenter or the update controller. Each handler with a receiver checks it
 * first, so a choice made before that receiver exists does nothing.
 */
#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <BerthixApp/Commands/BerthixCommandCenter.h>
#include <BerthixApp/Commands/BerthixHostCommandTarget.h>
#include <BerthixApp/Menu/BerthixApplicationMenu.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <BerthixUI/IconStyleSettings/IconSettingsAvailability.h>
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUpdateAPI/ModUpdateChecking.h>

#include <QCoreApplication>

void BerthixApplicationHost::installApplicationMenu()
{
    // The three objects are created together on the first call only, so later calls keep the same
    // target; the host holds the target strongly, while the menu receives it as a weak reference.
    if (!m_commandTarget) {
        m_commandTarget = std::make_shared<BerthixHostCommandTarget>(this);
        m_commandCenter = std::make_unique<BerthixCommandCenter>();
        m_applicationMenu = std::make_unique<BerthixApplicationMenu>(m_commandTarget);
    }
    // This runs on every call, and configure comes before catalog() is read so that install builds
    // its menus from the just-configured catalog; both are given the same icon-settings
    // availability.
    m_commandCenter->configure(m_commandTarget, BerthixIconSettingsAvailability::isEnabled);
    m_applicationMenu->install(m_commandCenter->catalog(), BerthixIconSettingsAvailability::isEnabled);
}

bool BerthixApplicationHost::validateMenuItem(const QAction &item) const
{
    // Before any menu exists, every item counts as enabled.
    return !m_applicationMenu || m_applicationMenu->validateMenuItem(item);
}

void BerthixApplicationHost::openSettingsFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->openSettings();
}

void BerthixApplicationHost::createProfileFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->createProfileFromMenu();
}

void BerthixApplicationHost::renameProfileFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->renameProfileFromMenu();
}

void BerthixApplicationHost::deleteProfileFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->deleteProfileFromMenu();
}

void BerthixApplicationHost::toggleEditingFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->toggleEditingFromMenu();
}

void BerthixApplicationHost::cancelEditingFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->cancelEditingFromMenu();
}

void BerthixApplicationHost::openIconSettingsFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->openIconSettingsFromMenu();
}

void BerthixApplicationHost::openScanPathsFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->openScanPathsFromMenu();
}

void BerthixApplicationHost::focusSearchFromApplicationMenu()
{
    if (m_lifecycle)
        m_lifecycle->focusSearchFromMenu();
}

void BerthixApplicationHost::sendFeedbackFromApplicationMenu()
{
    if (m_supportPresenter)
        m_supportPresenter->present(ModSupportSection::feedback);
}

void BerthixApplicationHost::showAboutFromApplicationMenu()
{
    if (m_supportPresenter)
        m_supportPresenter->present(ModSupportSection::about);
}

void BerthixApplicationHost::exportDiagnosticsFromApplicationMenu()
{
    exportDiagnostics();
}

void BerthixApplicationHost::showProductGuideFromApplicationMenu()
{
    if (m_productGuidePresenter)
        m_productGuidePresenter->present();
}

void BerthixApplicationHost::checkForUpdatesFromApplicationMenu()
{
    if (m_updateController)
        m_updateController->checkForUpdatesNow();
}

void BerthixApplicationHost::quitFromApplicationMenu()
{
    // This ends the event loop directly, without going through the lifecycle.
    QCoreApplication::quit();
}
