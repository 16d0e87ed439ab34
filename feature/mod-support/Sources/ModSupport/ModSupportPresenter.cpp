/*
 * Owns the support window's page-stack controller and guards the order of calls on it. The
 * constructor checks the identifier and builds the controller, inside a given window stack or on
 * its own. configure installs the sidebar exactly once, and present forwards a section's id to it.
 * A present that comes before configure logs one diagnostic event and is otherwise ignored.
 */
#include "ModSupportPresenter.h"

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

namespace {

std::unique_ptr<QZPageStackWindowController> makeController(
    const QString &identifier, const QString &title, const std::optional<ModSupportPresenter::Placement> &placement,
    QZPageStackWindowController::ReducesMotion reducesMotion)
{
    // Checked before any controller exists, so a blank identifier such as "  " stops the program
    // before a window is made.
    CorvaneCoreUI::precondition(!identifier.trimmed().isEmpty(), "the support window needs an identifier");
    // Without a placement, the controller overload without a window stack is used.
    if (!placement)
        return std::make_unique<QZPageStackWindowController>(identifier, title, std::move(reducesMotion));
    return std::make_unique<QZPageStackWindowController>(identifier, title, placement->windowStack, placement->nodeID,
                                                         placement->parentNodeID, std::move(reducesMotion));
}

} // namespace

ModSupportPresenter::ModSupportPresenter(const QString &identifier, const QString &title,
                                         std::optional<Placement> placement,
                                         QZPageStackWindowController::ReducesMotion reducesMotion)
    : m_pageStackController(makeController(identifier, title, placement, std::move(reducesMotion)))
{
}

ModSupportPresenter::~ModSupportPresenter() = default;

void ModSupportPresenter::configure(const QString &productName, ModSupportPageFactories pages,
                                    std::function<void()> onQuit)
{
    // Checked first, so a second call stops before the navigation is touched; the flag is set only
    // after the navigation is installed.
    CorvaneCoreUI::precondition(!m_isConfigured, "the support window is configured once");
    m_pageStackController->configureNavigation(
        ModSupportNavigation::makeConfiguration(productName, std::move(pages), std::move(onQuit)));
    m_isConfigured = true;
}

void ModSupportPresenter::present(ModSupportSection section)
{
    if (!m_isConfigured) {
        // The host skipped the pages for a reason it has logged; every later request would only repeat it.
        if (m_reportedUnconfigured)
            return;
        // Set before recording, so for repeated early calls, such as feedback, about, feedback,
        // just the first one logs an event.
        m_reportedUnconfigured = true;
        QZDiagnosticEvent event;
        event.level = QZDiagnosticLevel::failure;
        event.category = QStringLiteral("mod.support");
        event.name = QStringLiteral("present.unconfigured");
        event.fields.insert(QStringLiteral("section"), QZDiagnosticFieldValue::text(ModSupportSections::id(section)));
        QZDiagnosticRuntime::recorder().record(event);
        return;
    }
    // A section's id is also its sidebar item's id, so the section opens by that id.
    m_pageStackController->presentNavigationItem(ModSupportSections::id(section));
}
