#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <ModAccountAPI/ModAccountInterfaces.h>

#include <QString>

#include <optional>
#include <variant>

namespace BackendStandIn {
class TemporaryBackend;
}

namespace FeedbackTesting {

// Ada's account number at the stand-in and in the fake account client.
inline const QString accountNo = FeedbackTesting::accountNo;

// Runs the event loop until the stand-in has had every request it saw answered in the client's log: a load that was
// cancelled still runs its request to the end, and the stand-in stops only once it has answered.
bool waitForAnsweredRequests(const QZRecordingDiagnosticSink &diagnostics, BackendStandIn::TemporaryBackend &backend);

// Ada's account at the stand-in, signed in with the session of `token`.
void addSignedInAccount(BackendStandIn::TemporaryBackend &backend, const QString &accountNo, const QString &token);

// The account client as the feedback client sees it: a session or none, a login provider or none, and a scripted
// recovery that hands out a new token or fails. Counts what it was asked.
class FakeAccountClient final : public ModAccountClient
{
public:
    std::optional<QString> token; // the session's token; none: signed out
    QString accountNo = FeedbackTesting::accountNo;
    bool loginAvailable = true;
    std::variant<QString, ModAccountClientError> recovery = QStringLiteral("fresh");
    // What the sign-in flow ends with: the new session's token, or the failure.
    std::variant<QString, ModAccountClientError> signIn =
        ModAccountClientError(ModAccountClientError::Kind::unexpectedFailure);

    int stateLookups = 0;
    int recoveries = 0;
    int invalidations = 0;
    int signIns = 0;
    int availabilityLookups = 0;

    QCoro::Task<ModAccountState> currentState() override;
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override;
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override;
    QCoro::Task<void> invalidateUnauthorizedSession() override;

    QCoro::Task<ModAccountState> login() override;
    QCoro::Task<ModAccountState> refreshEntitlement() override;
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation, std::stop_token) override;
    QCoro::Task<void> logout() override;
    QCoro::Task<void> deleteAccount() override;

private:
    ModAccountState state() const;
};

} // namespace FeedbackTesting
