#pragma once

#include <ModSupport/ModSupportNavigation.h>
#include <ModSupport/ModSupportSection.h>

#include <CoreUI/PageStack/PageStackWindowController.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class QZWindowStackController;
class QZWindowStackNodeID;

// Owns the support window: a page-stack window whose sidebar, once configured, holds the sections and the quit
// button. Main thread only.
class ModSupportPresenter final
{
public:
    // Where the window sits in the application's window stack; without one it gets a stack of its own.
    struct Placement
    {
        QZWindowStackController &windowStack;
        QZWindowStackNodeID nodeID;
        QZWindowStackNodeID parentNodeID;
    };

    // A blank identifier stops the program.
    explicit ModSupportPresenter(
        const QString &identifier, const QString &title = {}, std::optional<Placement> placement = std::nullopt,
        QZPageStackWindowController::ReducesMotion reducesMotion = QZPageStackWindowController::systemReducesMotion());
    ~ModSupportPresenter();

    // Once; a second call stops the program. The window opens on the account section.
    void configure(const QString &productName, ModSupportPageFactories pages, std::function<void()> onQuit);
    // Shows the section once the current pages agree to leave. Before `configure` (the host skipped its pages) it
    // does nothing, and records an error the first time.
    void present(ModSupportSection section);

    bool isConfigured() const { return m_isConfigured; }
    QZPageStackWindowController &pageStack() const { return *m_pageStackController; }
    QWidget *window() const { return m_pageStackController->window(); }

private:
    std::unique_ptr<QZPageStackWindowController> m_pageStackController;
    bool m_isConfigured = false;
    bool m_reportedUnconfigured = false;
};
