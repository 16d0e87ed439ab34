/*
 * Adapts the application host to the command target interface: every query and action goes through
 * a guarded pointer to the host and on to its lifecycle, update controller or presenters. Whenever
 * the host, or the part a query needs, does not exist, the answer is empty and perform returns
 * without acting.
 */
#include "BerthixHostCommandTarget.h"

#include <BerthixApp/Host/BerthixApplicationHost.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <ModProductGuide/ModProductGuidePresenter.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModUpdateAPI/ModUpdateChecking.h>

BerthixHostCommandTarget::BerthixHostCommandTarget(BerthixApplicationHost *host)
    : m_host(host)
{
}

std::optional<BerthixCommandAvailability> BerthixHostCommandTarget::commandAvailability() const
{
    // The lifecycle is absent before start-up creates it, which makes the availability empty.
    if (!m_host || !m_host->lifecycle())
        return std::nullopt;
    return m_host->lifecycle()->commandAvailability();
}

std::optional<BerthixUpdateFlags> BerthixHostCommandTarget::updateFlags() const
{
    // The two checker answers are copied at the moment of the call, so callers always see current
    // values.
    const ModUpdateChecking *checker = m_host ? m_host->updateController() : nullptr;
    if (!checker)
        return std::nullopt;
    return BerthixUpdateFlags{checker->canCheckForUpdates(), checker->isUsageBlocked()};
}

// Each of the fifteen actions maps to the one host method of the matching name; the switch has no
// default case.
void BerthixHostCommandTarget::perform(BerthixMenuAction action)
{
    if (!m_host)
        return;
    BerthixApplicationHost &host = *m_host;
    switch (action) {
    case BerthixMenuAction::openSettings:
        return host.openSettingsFromApplicationMenu();
    case BerthixMenuAction::createProfile:
        return host.createProfileFromApplicationMenu();
    case BerthixMenuAction::renameProfile:
        return host.renameProfileFromApplicationMenu();
    case BerthixMenuAction::deleteProfile:
        return host.deleteProfileFromApplicationMenu();
    case BerthixMenuAction::toggleEditing:
        return host.toggleEditingFromApplicationMenu();
    case BerthixMenuAction::cancelEditing:
        return host.cancelEditingFromApplicationMenu();
    case BerthixMenuAction::openIconSettings:
        return host.openIconSettingsFromApplicationMenu();
    case BerthixMenuAction::openScanPaths:
        return host.openScanPathsFromApplicationMenu();
    case BerthixMenuAction::focusSearch:
        return host.focusSearchFromApplicationMenu();
    case BerthixMenuAction::sendFeedback:
        return host.sendFeedbackFromApplicationMenu();
    case BerthixMenuAction::exportDiagnostics:
        return host.exportDiagnosticsFromApplicationMenu();
    case BerthixMenuAction::showProductGuide:
        return host.showProductGuideFromApplicationMenu();
    case BerthixMenuAction::checkForUpdates:
        return host.checkForUpdatesFromApplicationMenu();
    case BerthixMenuAction::quit:
        return host.quitFromApplicationMenu();
    case BerthixMenuAction::showAbout:
        return host.showAboutFromApplicationMenu();
    }
}

QWidget *BerthixHostCommandTarget::mainWindow() const
{
    return m_host && m_host->lifecycle() ? m_host->lifecycle()->mainWindow() : nullptr;
}

QList<QWidget *> BerthixHostCommandTarget::menuWindows() const
{
    QList<QWidget *> windows;
    if (!m_host)
        return windows;
    const ModSupportPresenter *support = m_host->supportPresenter();
    const ModProductGuidePresenter *guide = m_host->productGuidePresenter();
    // In order: main window, support window, guide window; null entries are dropped, so the list
    // holds zero to three windows.
    for (QWidget *window : {mainWindow(), support ? support->window() : nullptr, guide ? guide->window() : nullptr}) {
        if (window)
            windows.append(window);
    }
    return windows;
}
