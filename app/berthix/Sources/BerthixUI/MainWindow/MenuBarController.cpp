/*
 * Keeps a menu-bar status item in step with the dock sync state. Each state update or localization
 * refresh rebuilds the item's presentation — symbol, tooltip, accessibility texts and a warning
 * tint on failure — and pushes it to the status item controller. The controller's primary action
 * calls onOpenWindow. Its secondary menu is built on request and holds one restore-and-quit item
 * that calls onRequestQuit. The callbacks capture a QPointer, so they do nothing once this object
 * is gone.
 */
#include "MenuBarController.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Symbols/SymbolTable.h>

#include <BerthixDomain/Overloaded.h>
#include <BerthixUI/Localization/BerthixL10n.h>

namespace {

using BerthixL10n::Key;

bool isFailed(const BerthixDockSyncState &state)
{
    return std::holds_alternative<BerthixDockSyncState::Failed>(state.value());
}

// The carried status of a failure is the main window's to show; the item only says that it failed.
QString dockSyncDescription(const BerthixDockSyncState &state)
{
    // std::visit with the overload set needs a handler for every state alternative, so a new
    // alternative without a key here fails to compile.
    const Key key =
        std::visit(BerthixDomain::Overloaded{
                       [](const BerthixDockSyncState::Applied &applied) {
                           return applied.changed ? Key::mainSyncChanged : Key::mainSyncCurrent;
                       },
                       [](const BerthixDockSyncState::Failed &) { return Key::coordinatorSyncFailed; },
                       [](const BerthixDockSyncState::Preparing &) { return Key::mainSyncPreparing; },
                       [](const BerthixDockSyncState::NeedsConfiguration &) { return Key::mainSyncNeedsConfiguration; },
                       [](const BerthixDockSyncState::Applying &) { return Key::mainSyncApplying; },
                       [](const BerthixDockSyncState::Restoring &) { return Key::mainSyncRestoring; },
                   },
                   state.value());
    return BerthixL10n::text(key);
}

QString applicationName()
{
    return BerthixL10n::text(Key::mainWindowTitle);
}

} // namespace

// Ends by drawing the presentation for the default-constructed sync state, so the item has content
// before the first update.
BerthixMenuBarController::BerthixMenuBarController(const QZStatusItemBackend::Factory &makeItem, QObject *parent)
    : QObject(parent)
{
    const QPointer<BerthixMenuBarController> self(this);
    m_statusItemController = std::make_unique<QZStatusItemController>(
        [self] {
            if (self && self->onOpenWindow)
                self->onOpenWindow();
        },
        [self] { return self ? self->makeSecondaryMenu() : std::make_unique<QMenu>(); }, makeItem);
    refreshStatusButton();
}

BerthixMenuBarController::~BerthixMenuBarController() = default;

void BerthixMenuBarController::update(const BerthixDockSyncState &dockSyncState)
{
    m_lastDockSyncState = dockSyncState;
    refreshStatusButton();
}

void BerthixMenuBarController::refreshLocalization()
{
    refreshStatusButton();
}

void BerthixMenuBarController::performPrimaryAction()
{
    m_statusItemController->performPrimaryAction();
}

void BerthixMenuBarController::invalidate()
{
    m_statusItemController->invalidate();
}

std::unique_ptr<QMenu> BerthixMenuBarController::makeSecondaryMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The menu is rebuilt on every request, so its text follows the current localization.
    QAction *quit = menu->addAction(BerthixL10n::format(Key::statusRestoreAndQuit, {applicationName()}));
    connect(quit, &QAction::triggered, this, &BerthixMenuBarController::requestQuit);
    return menu;
}

void BerthixMenuBarController::requestQuit()
{
    // A copy, so that the hook may replace itself while it runs.
    if (const std::function<void()> quit = onRequestQuit)
        quit();
}

void BerthixMenuBarController::refreshStatusButton()
{
    const QString description = dockSyncDescription(m_lastDockSyncState);
    const QString name = applicationName();
    const QString open = BerthixL10n::format(Key::statusOpen, {name});
    const bool failed = isFailed(m_lastDockSyncState);
    // A failed state switches to the triangle symbol and a warning tint resolved for the current
    // effective appearance. Every other state uses the dock symbol and no tint.
    m_presentation = QZStatusItemPresentation{
        .systemSymbolName = failed ? QZSymbolName(u"exclamationmark.triangle.fill") : QZSymbolName(u"dock.rectangle"),
        .imageAccessibilityDescription = name,
        .toolTip = BerthixL10n::format(Key::statusTooltip, {open, description}),
        .accessibilityLabel = name,
        .accessibilityHelp = open,
        .accessibilityValue = description,
        .contentTintColor = failed ? std::optional(QZUIDesign::current().atom().interaction.warning.qzResolvedCGColor(
                                CorvaneCoreUI::effectiveAppearance()))
                                   : std::nullopt,
    };
    // The stored presentation is replaced in full and handed on each time, whether or not any text
    // changed.
    m_statusItemController->update(m_presentation);
}
