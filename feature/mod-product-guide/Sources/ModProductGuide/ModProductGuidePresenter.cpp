/*
 * Builds the guide window from a surface controller and a page-stack window controller, and keeps
 * its text in step with the language. The constructor checks the identifier and makes the surface
 * controller from the configuration. It then places the page-stack window either in the given
 * window stack under the given parent node or in a stack of its own. Finally it installs the
 * controller's root page and subscribes to language changes. present, window and
 * refreshLocalization only forward to the two controllers.
 */
#include "ModProductGuidePresenter.h"

#include "ModProductGuideSurfaceController.h"

#include <CoreUI/Precondition.h>

ModProductGuidePresenter::ModProductGuidePresenter(const QString &identifier, const QString &title,
                                                   std::optional<Placement> placement,
                                                   ModProductGuideConfiguration configuration,
                                                   QZPageStackWindowController::ReducesMotion reducesMotion)
{
    CorvaneCoreUI::precondition(!identifier.trimmed().isEmpty(), "the product guide needs an identifier");
    // The surface controller must exist before the page stack gets its root, because setRoot below
    // takes the page that this controller builds.
    m_surfaceController = std::make_unique<ModProductGuideSurfaceController>(std::move(configuration));
    if (placement)
        m_pageStackController =
            std::make_unique<QZPageStackWindowController>(identifier, title, placement->windowStack, placement->nodeID,
                                                          placement->parentNodeID, std::move(reducesMotion));
    else
        m_pageStackController =
            std::make_unique<QZPageStackWindowController>(identifier, title, std::move(reducesMotion));
    // The root page is built here with default metrics. Later calls to makeRootPage return this
    // same page, so these are the metrics it keeps.
    m_pageStackController->setRoot(m_surfaceController->makeRootPage(QZFormPageMetrics()));
    // The observation is kept in a member, so the subscription lasts as long as the presenter
    // does.
    m_localizationObservation = QZLocalizationCenter::shared()->observe(
        false, [controller = QPointer<ModProductGuideSurfaceController>(m_surfaceController.get())](
                   const QZLocalizationSnapshot &) {
            // The closure holds a QPointer rather than a raw pointer, so a notification that
            // arrives after the surface controller is destroyed does nothing.
            if (controller)
                controller->refreshLocalization();
        });
}

// The destructor is defined here, where ModProductGuideSurfaceController is a complete type,
// because the unique_ptr member needs that type complete to delete it.
ModProductGuidePresenter::~ModProductGuidePresenter() = default;

void ModProductGuidePresenter::present()
{
    m_pageStackController->present();
}

QWidget *ModProductGuidePresenter::window() const
{
    return m_pageStackController->window();
}

void ModProductGuidePresenter::refreshLocalization()
{
    m_surfaceController->refreshLocalization();
}
