/*
 * Answers the application's events for the host: localization changes, activation, reopen and the
 * steps of quitting. Quitting goes through confirmUserTermination (unsent feedback), then
 * prepareForTermination (main-window dialogs end, then the lifecycle prepares), then stop, which
 * awaits the lifecycle's stop before dropping it and the account runtime. Work spawned
 * asynchronously captures only QPointers, because the host or lifecycle may be gone by the time a
 * coroutine resumes.
 */
#include "BerthixApplicationHost.h"

#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <CoreUI/Presentation/ModalKeyFocus.h>
#include <ModAbout/ModAboutSurfaceController.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <ModFeedback/ModFeedbackWindowConfiguration.h>
#include <ModSupport/ModSupportPresenter.h>
#include <ModSupport/ModSupportSection.h>
#include <ModUpdateAPI/ModUpdateChecking.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserAccountWindowConfiguration.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <QDialog>
#include <QPointer>

void BerthixApplicationHost::refreshLocalization(const QZLocalizationSnapshot &)
{
    installApplicationMenu();
    if (m_accountSurfaceController)
        m_accountSurfaceController->update(accountConfiguration());
    if (m_feedbackSurfaceController)
        m_feedbackSurfaceController->update(ModFeedbackWindowConfiguration::standard(
            ModSupportSections::title(ModSupportSection::feedback), m_feedbackIncludesDiagnostics));
    if (m_aboutSurfaceController)
        m_aboutSurfaceController->refreshLocalization();

    QPointer<BerthixApplicationHost> self(this);
    // self is checked again after the await because the host can be destroyed while the account
    // state is fetched.
    PlatformAsync::spawn([self](std::stop_token) -> QCoro::Task<void> {
        if (!self || !self->m_lifecycle)
            co_return;
        self->m_lifecycle->refreshLocalization();
        if (!self->m_accountRuntime)
            co_return;
        // The client and the login availability are taken before the await; the shared_ptr keeps
        // the client alive while it answers.
        const std::shared_ptr<ModAccountClient> client = self->m_accountRuntime->services().accountClient;
        const bool available = self->m_accountRuntime->initialSnapshot().loginProviderAvailability.isAvailable();
        const ModAccountState state = co_await client->currentState();
        if (self && self->m_lifecycle)
            self->m_lifecycle->updateIdentity(
                ModUserIdentityPresentation::resolve(self->m_identityProductName, state, available));
    });
}

void BerthixApplicationHost::applicationDidBecomeActive()
{
    if (m_updateController)
        m_updateController->applicationDidBecomeActive();
    if (m_accountSurfaceController)
        m_accountSurfaceController->applicationDidBecomeActive();
    if (!m_lifecycle)
        return;
    // Only a guarded pointer to the lifecycle is captured, so the spawned task does nothing once
    // the lifecycle is destroyed.
    QPointer<BerthixLifecycle> lifecycle(m_lifecycle.get());
    PlatformAsync::spawn([lifecycle](std::stop_token) -> QCoro::Task<void> {
        if (lifecycle)
            co_await lifecycle->refreshDockSettings();
    });
}

void BerthixApplicationHost::applicationDidResignActive() {}

bool BerthixApplicationHost::applicationShouldHandleReopen(const QZApplicationReopenContext &)
{
    if (m_lifecycle)
        m_lifecycle->reopen();
    // Answers true whether or not a lifecycle exists to reopen.
    return true;
}

// Unsent feedback or reply text is asked about as leaving the feedback page does, on the support window brought
// forward.
QCoro::Task<bool> BerthixApplicationHost::confirmUserTermination()
{
    // With no feedback surface, or nothing unsent in it, termination goes ahead without asking.
    if (!m_feedbackSurfaceController || !m_feedbackSurfaceController->holdsUnsentText())
        co_return true;
    if (m_supportPresenter)
        m_supportPresenter->pageStack().focus();
    QCoro::Task<bool> asking = m_feedbackSurfaceController->confirmDiscardIfNeeded();
    co_return co_await std::move(asking);
}

QCoro::Task<bool> BerthixApplicationHost::prepareForTermination()
{
    if (!m_lifecycle)
        co_return true;
    // endMainWindowDialogs dereferences m_lifecycle, so it must stay after the null check above.
    endMainWindowDialogs();
    co_return co_await m_lifecycle->prepareForTermination();
}

void BerthixApplicationHost::endMainWindowDialogs()
{
    // The quit asks its own question on the main window and then dims it while the Dock goes back: a sheet, a question,
    // a panel or a note still open there ends first, as its Cancel would, the one in front first. What they guard was
    // asked about already (unsent feedback) or is asked about next (unsaved edits).
    const QList<QWidget *> dialogs = CorvaneCoreUI::modalDialogsBlocking(m_lifecycle->mainWindow());
    QList<QPointer<QDialog>> open;
    // Widgets in the blocking list that are not QDialogs are skipped, since only a dialog can be
    // rejected here.
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if (auto *dialog = qobject_cast<QDialog *>(*it))
            open.append(dialog);
    }
    // A rejected dialog's caller may close or delete the others.
    for (const QPointer<QDialog> &dialog : std::as_const(open)) {
        // The QPointer is null for a dialog that an earlier reject deleted; one already hidden by
        // an earlier reject is left alone.
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

QCoro::Task<void> BerthixApplicationHost::prepareForUnattendedTermination()
{
    if (!m_lifecycle)
        co_return;
    // The unattended preparation's answer is awaited but not used: this path cannot decline to
    // quit.
    QCoro::Task<bool> preparing = m_lifecycle->prepareForTermination(BerthixTerminationRequest::unattended);
    co_await std::move(preparing);
}

void BerthixApplicationHost::cancelPendingOperations()
{
    // Each observation task is cancelled and then emptied, so a later call or install finds
    // nothing left to cancel.
    for (std::optional<PlatformAsync::TaskHandle<void>> *task :
         {&m_crashAccountObservationTask, &m_identityObservationTask}) {
        if (*task)
            (*task)->cancel();
        task->reset();
    }
    if (m_accountSurfaceController)
        m_accountSurfaceController->cancelPendingOperations();
    if (m_accountRuntime)
        m_accountRuntime->cancel();
}

QCoro::Task<void> BerthixApplicationHost::stop()
{
    QPointer<BerthixApplicationHost> self(this);
    if (m_lifecycle)
        co_await m_lifecycle->stop();
    // The lifecycle's stop may outlive the host; members are released only if it still exists, the
    // lifecycle before the account runtime.
    if (!self)
        co_return;
    m_lifecycle.reset();
    m_accountRuntime.reset();
}
