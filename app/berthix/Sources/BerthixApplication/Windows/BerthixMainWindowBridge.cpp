/*
 * Puts the interface library's main window controller behind the application layer's window and
 * dialog interfaces. The bridge owns the controller. The constructor makes the controller's window
 * the window stack's root and wires the close button to dismiss that root node, a handler that
 * quitOnClose later replaces. Every other member forwards straight to the controller with its
 * arguments unchanged, except showRestorationProgress, which fills in only the stage.
 */
#include "BerthixMainWindowBridge.h"

#include <BerthixUI/MainWindow/MainWindowController.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <CoreUI/WindowStack/WindowStackNode.h>

#include <QPointer>

BerthixMainWindowBridge::BerthixMainWindowBridge(QZWindowStackController *windowStack,
                                                 BerthixDockImageProvider imageProvider,
                                                 ModUserAvatarLoader avatarLoader)
    : m_controller(
        std::make_unique<BerthixMainWindowController>(windowStack, std::move(imageProvider), std::move(avatarLoader)))
{
    QWidget *main = m_controller->window();
    // Without a stack or a window the constructor stops here, and this bridge sets no close
    // handler.
    if (!windowStack || !main)
        return;
    // The same node ID is installed here and captured below, so the close button dismisses exactly
    // the root it created.
    const QZWindowStackNodeID node{QString(BerthixWindowStackNode::main)};
    windowStack->installRoot(node, main);
    // Holds the stack, not this bridge: a close request after the application layer has gone still closes.
    m_controller->onCloseRequested = [stack = QPointer<QZWindowStackController>(windowStack), node] {
        // The QPointer turns null once the stack is destroyed, and the close then does nothing.
        if (stack)
            stack->dismiss(node, QZWindowStackDismissReason::closeButton);
    };
}

// Defined here, where BerthixMainWindowController is complete, so the unique_ptr can destroy it;
// the header only declares the class.
BerthixMainWindowBridge::~BerthixMainWindowBridge() = default;

void BerthixMainWindowBridge::quitOnClose(std::function<void()> requestTermination)
{
    // Overwrites the dismiss handler set by the constructor, so after this call closing no longer
    // leaves the stack node.
    m_controller->onCloseRequested = std::move(requestTermination);
}

QWidget *BerthixMainWindowBridge::window() const
{
    return m_controller->window();
}

void BerthixMainWindowBridge::setIntentSink(IntentSink sink)
{
    m_controller->onIntent = std::move(sink);
}

void BerthixMainWindowBridge::update(const BerthixMainSnapshot &snapshot, const QStringList &profiles,
                                     const QString &activeProfile,
                                     const BerthixDockPresentationSettings &dockPresentationSettings)
{
    m_controller->update(snapshot, profiles, activeProfile, dockPresentationSettings);
}

void BerthixMainWindowBridge::updateIdentity(const ModUserIdentityPresentation &presentation)
{
    m_controller->updateIdentity(presentation);
}

void BerthixMainWindowBridge::prepareForStackPresentation()
{
    m_controller->prepareForStackPresentation();
}

BerthixCommandAvailability BerthixMainWindowBridge::commandAvailability() const
{
    return m_controller->commandAvailability();
}

void BerthixMainWindowBridge::createProfileCommand()
{
    m_controller->createProfileCommand();
}

void BerthixMainWindowBridge::deleteProfileCommand()
{
    m_controller->deleteProfileCommand();
}

void BerthixMainWindowBridge::renameProfileCommand()
{
    m_controller->renameProfileCommand();
}

void BerthixMainWindowBridge::toggleEditingCommand()
{
    m_controller->toggleEditingCommand();
}

void BerthixMainWindowBridge::cancelEditingCommand()
{
    m_controller->cancelEditingCommand();
}

void BerthixMainWindowBridge::focusSearchCommand()
{
    m_controller->focusSearchCommand();
}

void BerthixMainWindowBridge::openIconSettingsCommand()
{
    m_controller->openIconSettingsCommand();
}

void BerthixMainWindowBridge::openScanPathsCommand()
{
    m_controller->openScanPathsCommand();
}

void BerthixMainWindowBridge::refreshLocalization()
{
    m_controller->refreshLocalization();
}

void BerthixMainWindowBridge::showError(const BerthixStatus &status)
{
    m_controller->showError(status);
}

void BerthixMainWindowBridge::showMessage(const QString &title, const QString &message)
{
    m_controller->showMessage(title, message);
}

void BerthixMainWindowBridge::dismissMessage(const QString &title)
{
    m_controller->dismissMessage(title);
}

QCoro::Task<BerthixUnsavedChangesResolution> BerthixMainWindowBridge::resolveUnsavedChanges()
{
    // Hands back the controller's task itself; the answer arrives when that task completes.
    return m_controller->resolveUnsavedChanges();
}

void BerthixMainWindowBridge::showRestorationProgress(BerthixRestorationStage stage)
{
    // Only the stage is known here; the other three fields of the progress are left empty.
    m_controller->showRestorationProgress({stage, std::nullopt, std::nullopt, std::nullopt});
}

void BerthixMainWindowBridge::showRestorationFailure(const BerthixStatus &status, std::function<void()> onRetry,
                                                     std::function<void()> onReturn)
{
    m_controller->showRestorationFailure(status, std::move(onRetry), std::move(onReturn));
}

void BerthixMainWindowBridge::dismissRestorationProgress()
{
    m_controller->dismissRestorationProgress();
}
