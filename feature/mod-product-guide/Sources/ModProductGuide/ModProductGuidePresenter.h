#pragma once

#include <ModProductGuide/ModProductGuideModels.h>

#include <BaseLocalization/QZLocalizationCenter.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

#include <memory>
#include <optional>

class ModProductGuideSurfaceController;
class QZWindowStackController;

// Owns the guide window: a page-stack window holding the guide's one page,
// re-texted on every language change. Main thread only.
class ModProductGuidePresenter final
{
public:
    // Where the window sits in the application's window stack; without one it
    // gets a stack of its own.
    struct Placement
    {
        QZWindowStackController &windowStack;
        QZWindowStackNodeID nodeID;
        QZWindowStackNodeID parentNodeID;
    };

    // A blank identifier stops the program.
    ModProductGuidePresenter(
        const QString &identifier, const QString &title, std::optional<Placement> placement,
        ModProductGuideConfiguration configuration,
        QZPageStackWindowController::ReducesMotion reducesMotion = QZPageStackWindowController::systemReducesMotion());
    ~ModProductGuidePresenter();

    // Brings the guide window to the front.
    void present();
    QWidget *window() const;
    void refreshLocalization();

    ModProductGuideSurfaceController &surfaceController() const { return *m_surfaceController; }
    QZPageStackWindowController &pageStack() const { return *m_pageStackController; }

private:
    std::unique_ptr<ModProductGuideSurfaceController> m_surfaceController;
    std::unique_ptr<QZPageStackWindowController> m_pageStackController;
    std::unique_ptr<QZLocalizationObservation> m_localizationObservation;
};
