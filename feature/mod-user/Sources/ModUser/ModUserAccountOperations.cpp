// The account section's operations: one runner that keeps one operation at a time (a new one cancels the running
// one, and a finished one changes the section only while it is still the current one), the five operations, the
// confirmations that guard logout and deletion, and the refreshes that follow a cleared session.
#include <ModUser/ModUserAccountSurfaceController.h>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Presentation/AsyncDialog.h>
#include <CoreUI/Presentation/ModalAction.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <PlatformAsync/CancellationError.h>

namespace {

using Key = ModUserL10n::Key;
using Presentation = ModUserAccountSurfaceController::OperationPresentation;

} // namespace

// Starts an operation as the section's only current one. The previous operation's presentation is
// taken down first, then its task is cancelled. A fresh ID marks the new operation as current, and
// runOperation checks that ID before it clears anything.
void ModUserAccountSurfaceController::run(Key progressKey, OperationPresentation presentation, Operation operation)
{
    // The old presentation must be dismissed before the new one appears. Otherwise an inline
    // spinner or blocking sheet could linger, because the cancelled task will not clean up after
    // itself.
    if (m_activeOperationPresentation)
        dismissOperation(*std::exchange(m_activeOperationPresentation, std::nullopt));
    if (m_activeTask)
        std::exchange(m_activeTask, std::nullopt)->cancel();
    // A new UUID on every call keeps two runs of the same operation apart. The older run then sees
    // a mismatch and leaves the state alone.
    const QUuid operationID = QUuid::createUuid();
    m_activeOperationID = operationID;
    m_activeProgressKey = progressKey;
    m_activeOperationPresentation = presentation;
    presentOperation(progressKey, presentation);
    // The lambda captures a QPointer rather than this, so a controller that is destroyed
    // mid-operation shows up as a null self.
    m_activeTask = PlatformAsync::spawn([self = QPointer<ModUserAccountSurfaceController>(this), operationID,
                                         presentation, operation = std::move(operation)](std::stop_token token) {
        return runOperation(self, operationID, presentation, operation, std::move(token));
    });
}

QCoro::Task<void> ModUserAccountSurfaceController::runOperation(QPointer<ModUserAccountSurfaceController> self,
                                                                QUuid operationID, OperationPresentation presentation,
                                                                Operation operation, std::stop_token token)
{
    try {
        // Only cancellation is absorbed here. Each operation catches its own ModAccountClientError
        // and shows it.
        QCoro::Task<void> body = operation(self, token);
        co_await std::move(body);
    } catch (const PlatformAsync::CancellationError &) {
        // A replaced operation ends quietly; its successor owns the section now.
    }
    // A destroyed controller, or a newer operation that replaced this one, means nothing is
    // dismissed or reset here.
    if (!self || self->m_activeOperationID != operationID)
        co_return;
    self->dismissOperation(presentation);
    // Resetting the task handle matters to mayLeave, which treats no active task as free to leave.
    self->m_activeTask.reset();
    self->m_activeOperationID.reset();
    self->m_activeProgressKey.reset();
    self->m_activeOperationPresentation.reset();
}

void ModUserAccountSurfaceController::setAccountButtonsEnabled(bool enabled)
{
    for (QZButton *button : {m_accountSignInButton, m_accountRetryButton, m_logoutButton, m_deleteAccountButton})
        button->setEnabled(enabled);
}

// Shows what the running operation looks like. loginFlow shows nothing here, inline progress spins
// under the identity and disables all four account buttons, and a blocking mutation asks the
// window's modal presenter for a blocking sheet.
void ModUserAccountSurfaceController::presentOperation(Key progressKey, OperationPresentation presentation)
{
    switch (presentation) {
    case Presentation::loginFlow:
        return;
    case Presentation::inlineProgress:
        m_accountProgress->update(ModUserL10n::resolve(progressKey), QZProgressView::Indeterminate{}, std::nullopt);
        m_accountProgress->show();
        setAccountButtonsEnabled(false);
        return;
    case Presentation::blockingMutation: {
        QWidget *window = confirmationWindow();
        QZModalPresenter *presenter = window ? QZModalPresenter::attached(window) : nullptr;
        // Without a window or an attached presenter, the blocking operation runs with no visible
        // progress at all.
        if (!presenter)
            return;
        // The presenter is remembered so that dismissOperation reaches the same one, even if the
        // page has moved to another window since.
        m_blockingModalPresenter = presenter;
        presenter->presentBlockingOperation({blockingOperationID, ModUserL10n::resolve(progressKey), std::nullopt});
        return;
    }
    }
}

void ModUserAccountSurfaceController::dismissOperation(OperationPresentation presentation)
{
    switch (presentation) {
    case Presentation::loginFlow:
        return;
    case Presentation::inlineProgress:
        m_accountProgress->hide();
        setAccountButtonsEnabled(true);
        return;
    case Presentation::blockingMutation:
        // std::exchange clears the stored presenter, so a second dismiss for the same operation
        // does nothing.
        if (m_blockingModalPresenter)
            std::exchange(m_blockingModalPresenter, nullptr)->dismissBlockingOperation(blockingOperationID);
        return;
    }
}

// Re-presents the running operation with its progress text resolved again. It is called after a
// change of language. A login flow has no presentation of its own to refresh.
void ModUserAccountSurfaceController::refreshActiveOperationPresentation()
{
    if (!m_activeProgressKey || !m_activeOperationPresentation
        || *m_activeOperationPresentation == Presentation::loginFlow)
        return;
    presentOperation(*m_activeProgressKey, *m_activeOperationPresentation);
}

QWidget *ModUserAccountSurfaceController::confirmationWindow() const
{
    // Only a page view that is in a window can carry a sheet.
    return m_accountPageView && m_accountPageView->parentWidget() ? m_accountPageView->window() : nullptr;
}

// Fetches the login provider's availability, then renders the last known state with it. The client
// is copied into a local shared_ptr so it outlives the await even if the controller does not, and
// self is checked again after the await.
QCoro::Task<void> ModUserAccountSurfaceController::renderWithAvailability(
    QPointer<ModUserAccountSurfaceController> self)
{
    if (!self)
        co_return;
    const std::shared_ptr<ModAccountClient> client = self->m_accountClient;
    const ModAccountLoginProviderAvailability availability = co_await client->loginProviderAvailability();
    if (self)
        self->render(self->m_lastAccountState, availability);
}

void ModUserAccountSurfaceController::loadCurrentState()
{
    // This operation does not fetch the account state, which comes from the state stream. It only
    // refreshes availability, so the sign-in button reflects the provider.
    run(Key::progressLoading, Presentation::inlineProgress,
        [](QPointer<ModUserAccountSurfaceController> self, std::stop_token token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const std::shared_ptr<ModAccountClient> client = self->m_accountClient;
            const ModAccountLoginProviderAvailability availability = co_await client->loginProviderAvailability();
            // A replaced load must not render over its successor's work.
            if (token.stop_requested() || !self)
                co_return;
            self->render(self->m_lastAccountState, availability);
        });
}

void ModUserAccountSurfaceController::signIn()
{
    // loginFlow has no progress view: the login coordinator shows its own pages.
    run(Key::progressSigningIn, Presentation::loginFlow,
        [](QPointer<ModUserAccountSurfaceController> self, std::stop_token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const std::shared_ptr<ModAccountLoginCoordinator> coordinator = self->m_loginCoordinator;
            std::exception_ptr failure;
            try {
                co_await coordinator->login();
            } catch (const ModAccountClientError &error) {
                // The user leaving the login pages ends the flow as cancelled: nothing to tell them.
                if (error.kind() != ModAccountClientError::Kind::cancelled)
                    failure = std::current_exception();
            }
            if (!self)
                co_return;
            // A failed login leaves the section as it was and only shows the error; a successful
            // one re-renders, now with fresh availability.
            if (failure) {
                self->show(failure);
                co_return;
            }
            co_await renderWithAvailability(self);
        });
}

void ModUserAccountSurfaceController::refresh()
{
    // The refresh goes through refreshAccount, which throws a CancellationError when the
    // controller is gone. runOperation absorbs that exception.
    run(Key::progressRefreshing, Presentation::inlineProgress,
        [](QPointer<ModUserAccountSurfaceController> self, std::stop_token token) -> QCoro::Task<void> {
            if (!self)
                co_return;
            std::exception_ptr failure;
            try {
                co_await refreshAccount(self, ModAccountRefreshReason::manualRefresh);
            } catch (const ModAccountClientError &) {
                failure = std::current_exception();
            }
            // A client failure is held rather than shown at once, because rendering a state
            // without a failure hides the banner.
            if (token.stop_requested())
                co_return;
            co_await renderWithAvailability(self);
            // Shown after the render for the same reason: the error banner must come last to stay
            // visible.
            if (failure && self)
                self->show(failure);
        });
}

// Refreshes the account through the refresh coordinator when one is configured, and otherwise
// through the client's entitlement refresh. A missing controller throws a cancellation, so callers
// that only catch client errors let it through.
QCoro::Task<ModAccountState> ModUserAccountSurfaceController::refreshAccount(
    QPointer<ModUserAccountSurfaceController> self, ModAccountRefreshReason reason)
{
    if (!self)
        throw PlatformAsync::CancellationError();
    if (const std::shared_ptr<ModAccountRefreshCoordinating> coordinator = self->m_accountRefreshCoordinator)
        co_return co_await coordinator->refreshAccount(reason);
    const std::shared_ptr<ModAccountClient> client = self->m_accountClient;
    co_return co_await client->refreshEntitlement();
}

// Runs after a logout or deletion. It refreshes and re-renders only if the client reports that no
// session is left.
QCoro::Task<void> ModUserAccountSurfaceController::reconcileClearedSession(
    QPointer<ModUserAccountSurfaceController> self, ModAccountRefreshReason reason)
{
    if (!self)
        co_return;
    const std::shared_ptr<ModAccountClient> client = self->m_accountClient;
    const ModAccountState current = co_await client->currentState();
    // With a session still present, for example after a failed logout, nothing is refreshed or
    // re-rendered here; endSession still shows the failure.
    if (current.session)
        co_return;
    try {
        co_await refreshAccount(self, reason);
    } catch (const ModAccountClientError &) {
        // The session is gone whatever the refresh says.
    }
    co_await renderWithAvailability(self);
}

// Ends the session by logout, or by deletion when deletes is true. The failure is held until the
// reconciliation has re-rendered, so that render does not hide the error banner.
QCoro::Task<void> ModUserAccountSurfaceController::endSession(QPointer<ModUserAccountSurfaceController> self,
                                                              bool deletes)
{
    if (!self)
        co_return;
    const std::shared_ptr<ModAccountClient> client = self->m_accountClient;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> ending = deletes ? client->deleteAccount() : client->logout();
        co_await std::move(ending);
    } catch (const ModAccountClientError &) {
        failure = std::current_exception();
    }
    // The refresh reason follows deletes, so the coordinator can tell a deletion from a logout.
    co_await reconcileClearedSession(self, deletes ? ModAccountRefreshReason::afterAccountDeletion
                                                   : ModAccountRefreshReason::afterLogout);
    if (failure && self)
        self->show(failure);
}

void ModUserAccountSurfaceController::requestLogout()
{
    QWidget *window = confirmationWindow();
    // With no logout confirmation texts configured, or no window to carry a dialog, logout starts
    // at once as a blocking mutation.
    if (!m_configuration.logoutConfirmation || !window) {
        run(Key::progressLoggingOut, Presentation::blockingMutation,
            [](QPointer<ModUserAccountSurfaceController> self, std::stop_token) { return endSession(self, false); });
        return;
    }
    // The confirmation runs as its own task, outside run, so the current operation keeps going
    // while the dialog is open. Only a confirmed answer replaces it.
    m_confirmationTask = PlatformAsync::spawn(
        [self = QPointer<ModUserAccountSurfaceController>(this),
         texts = *m_configuration.logoutConfirmation](std::stop_token) { return confirmThen(self, texts, false); });
}

void ModUserAccountSurfaceController::requestAccountDeletion()
{
    // Never without asking.
    if (!m_configuration.accountDeletionConfirmation || !confirmationWindow())
        return;
    // Deletion also needs a delete button to reach it, and render shows that button only when
    // confirmation texts exist.
    m_confirmationTask = PlatformAsync::spawn([self = QPointer<ModUserAccountSurfaceController>(this),
                                               texts = *m_configuration.accountDeletionConfirmation](std::stop_token) {
        return confirmThen(self, texts, true);
    });
}

QCoro::Task<void> ModUserAccountSurfaceController::confirmThen(QPointer<ModUserAccountSurfaceController> self,
                                                               ModUserAccountConfirmationTexts texts, bool deletes)
{
    // The window is looked up again here, because the page may have left its window since the
    // request.
    QWidget *window = self ? self->confirmationWindow() : nullptr;
    if (!window)
        co_return;
    QCoro::Task<bool> asking =
        QZAsyncDialog::confirm(texts.title, texts.message, texts.confirmTitle, texts.cancelTitle, window,
                               deletes ? QZAsyncDialogStyle::critical : QZAsyncDialogStyle::warning, true);
    const bool confirmed = co_await std::move(asking);
    // A cancelled dialog or a destroyed controller ends here without touching the running
    // operation.
    if (!confirmed || !self)
        co_return;
    // run cancels whatever operation was current when the user confirmed.
    self->run(deletes ? Key::progressDeletingAccount : Key::progressLoggingOut, Presentation::blockingMutation,
              [deletes](QPointer<ModUserAccountSurfaceController> target, std::stop_token) {
                  return endSession(target, deletes);
              });
}
