/*
 * Drives one status area item through a backend made by the given factory. `update` tints the
 * presentation's symbol and hands it to the item. The item's clicks come back through
 * `handleStatusItemClick`: a context click pops up a freshly built menu, and any other runs the
 * primary action. Dropping the backend, by `invalidate` or destruction, removes the item.
 */
#include "StatusItemController.h"

#include <QMenu>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Symbols/SymbolTable.h>

QZStatusItemController::QZStatusItemController(std::function<void()> onPrimaryAction,
                                               std::function<std::unique_ptr<QMenu>()> makeSecondaryMenu,
                                               const QZStatusItemBackend::Factory &makeItem)
    : m_onPrimaryAction(std::move(onPrimaryAction))
    , m_makeSecondaryMenu(std::move(makeSecondaryMenu))
{
    // The item is the controller's own and goes before it, so its clicks never outlive the controller.
    m_item = makeItem([this](QZStatusItemInteraction interaction) { handleStatusItemClick(interaction); });
}

QZStatusItemController::~QZStatusItemController() = default;

void QZStatusItemController::update(const QZStatusItemPresentation &presentation)
{
    if (!m_item)
        return;
    const QZUIDesignTokens tokens = QZUIDesign::current();
    // The presentation's own tint wins; otherwise the tokens' symbol colour is resolved for the
    // current appearance.
    const QColor tint = presentation.contentTintColor.value_or(
        tokens.atom().symbol.content.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    m_item->show(QZSymbols::icon(presentation.systemSymbolName, tint, tokens.atom().interaction.disabledOpacity),
                 presentation);
}

void QZStatusItemController::performPrimaryAction()
{
    m_onPrimaryAction();
}

void QZStatusItemController::invalidate()
{
    // Destroying the backend removes the item; `isAvailable` turns false from here on.
    m_item.reset();
}

void QZStatusItemController::handleStatusItemClick(QZStatusItemInteraction interaction)
{
    // A click delivered after `invalidate` finds no item and is dropped.
    if (!m_item)
        return;
    if (interaction == QZStatusItemInteraction::showSecondaryMenu)
        m_item->popUp(m_makeSecondaryMenu());
    else
        m_onPrimaryAction();
}
