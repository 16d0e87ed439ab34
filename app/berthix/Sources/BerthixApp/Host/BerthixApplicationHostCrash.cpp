/*
 * Installs crash reporting once the account's current state is known, and takes diagnostics down
 * again. installCrashReporting stamps the crash runtime with the account number, creates the crash
 * service, then starts an observation that keeps that number current. releaseDiagnostics drops the
 * crash and diagnostic services before putting back the earlier diagnostic sink and dropping the
 * log store.
 */
#include "BerthixApplicationHost.h"

#include "AccountStateObservation.h"

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseCrash/QZCrashService.h>
#include <BaseDiagnostics/QZDiagnosticService.h>
#include <BaseLogging/QZDiagnosticLogStore.h>

#include <QPointer>

QCoro::Task<void> BerthixApplicationHost::installCrashReporting(
    std::shared_ptr<ModAccountClient> accountClient, std::shared_ptr<ModAccountStateObserving> accountStateObserver)
{
    // The host may be destroyed while the state is awaited; the QPointer reveals that afterwards.
    // The runtime is copied so the observation lambda keeps it alive without touching the member.
    QPointer<BerthixApplicationHost> self(this);
    const std::shared_ptr<QZCrashCaptureRuntime> runtime = m_crashRuntime;
    const ModAccountState state = co_await accountClient->currentState();
    if (!self)
        co_return;
    runtime->updateAccountNo(BerthixAccountStateObservation::accountNumber(state));
    m_crashService = std::make_unique<QZCrashService>(runtime, QZDiagnosticRuntime::recorder());

    // Cancels an earlier observation so that a repeated install leaves only one updating the
    // account number.
    if (m_crashAccountObservationTask)
        m_crashAccountObservationTask->cancel();
    m_crashAccountObservationTask = BerthixAccountStateObservation::start(
        std::move(accountStateObserver), [self, runtime](const ModAccountState &state) {
            if (self)
                runtime->updateAccountNo(BerthixAccountStateObservation::accountNumber(state));
        });
    if (m_seams.isApplicationActive())
        m_crashService->applicationDidBecomeActive();
}

void BerthixApplicationHost::releaseDiagnostics()
{
    m_crashService.reset();
    m_diagnosticService.reset();
    // The earlier sink is put back only when a log store was installed, and before that store is
    // dropped.
    if (m_logStore) {
        QZDiagnosticRuntime::installSink(std::move(m_previousDiagnosticSink));
        m_logStore.reset();
    }
}
