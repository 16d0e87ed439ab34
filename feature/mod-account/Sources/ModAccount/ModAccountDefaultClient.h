#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseNetwork/QZCMSBackendClient.h>
#include <ModAccountAPI/ModAccountInterfaces.h>

#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class ModAccountSessionVault;
class QZLocalizationCenter;
class QZSecureValueStore;
enum class QZResolvedAppLanguage;
namespace ModAccountUserOrder {
struct Response;
}

// The application's one account client. It holds the account state and publishes every change to its subscribers,
// restores the stored session the first time anybody needs it, and guards every operation with the account context
// (a revision and the operation that owns it): an operation that finds the context taken over after one of its
// awaits drops its result. Each sign-in is one "login_result" operation of the process-wide analytics reporter.
// Main thread only; made by create() and kept in shared pointers, and each running operation
// keeps the client alive until it ends.
class ModAccountDefaultClient final
    : public ModAccountClient
    , public ModAccountStateObserving
    , public ModAccountDebugSnapshotProviding
    , public std::enable_shared_from_this<ModAccountDefaultClient>
{
public:
    // The host's handlers of what an account refresh brings; each is awaited and may suspend.
    struct Handlers
    {
        std::function<QCoro::Task<void>(std::optional<QByteArray>)> featureConfigPayload;
        std::function<QCoro::Task<void>(std::optional<ModAccountServerAppUpdateConfiguration>)> appUpdateConfiguration;
        std::function<QCoro::Task<void>()> featureConfigNetworkFailure;

        // Handlers that do nothing.
        static Handlers none();
    };

    struct Configuration
    {
        QZAppEnvironment environment;
        std::shared_ptr<ModAccountLoginProvider> loginProvider; // none: sign-in is unavailable
        std::shared_ptr<QZHTTPClient> httpClient;
        QZDiagnosticRecorder diagnostics;
        // The store of the session vault; none: a keychain store in the account namespace of the environment.
        std::shared_ptr<QZSecureValueStore> secureStore;
        std::function<QZDate()> now = &BaseTime::now;
        Handlers handlers = Handlers::none();
        // The centre whose resolved language every request's Accept-Language follows; none: the process-wide one.
        std::shared_ptr<QZLocalizationCenter> localization;
    };

    static std::shared_ptr<ModAccountDefaultClient> create(Configuration configuration);

    // "zh-Hans" for the Chinese languages (zh-Hans, zh-Hant), "en" for every other resolved language.
    static QString acceptLanguage(QZResolvedAppLanguage resolvedLanguage);
    // The header value read anew for every request from the centre (none: the process-wide one), so that a change of
    // language reaches the next request.
    static QZCMSBackendClient::AcceptLanguageProvider acceptLanguageProvider(
        std::shared_ptr<QZLocalizationCenter> localization);

    QCoro::Task<ModAccountState> currentState() override;
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override;
    QCoro::Task<ModAccountState> login() override;
    QCoro::Task<ModAccountState> refreshEntitlement() override;
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation presentation,
                                                    std::stop_token token) override;
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override;
    QCoro::Task<void> invalidateUnauthorizedSession() override;
    QCoro::Task<void> logout() override;
    QCoro::Task<void> deleteAccount() override;

    // Once finishStateUpdates() has run, a new stream comes finished after the current state.
    QCoro::Task<ModAccountStateStream> stateUpdates() override;
    QCoro::Task<ModAccountDebugSnapshot> accountDebugSnapshot() override;

    // Ends every subscriber's stream, and every later one: called when the client's owner goes away, so that the
    // tasks watching the state end instead of waiting, and keeping what they hold, for as long as the process lives.
    void finishStateUpdates();

private:
    struct PassKey
    {
    };

public:
    ModAccountDefaultClient(PassKey, Configuration configuration);
    ~ModAccountDefaultClient() override;

private:
    // The core.
    // What coroutines return: QCoro moves from a co_returned lvalue, so the state itself is never co_returned.
    ModAccountState stateCopy() const { return m_state; }
    void updateState(ModAccountState state);
    ModAccountClientError updateFailure(const std::exception_ptr &error);
    bool ownsAccountContext(const QUuid &owner, std::uint64_t revision) const;
    // Takes a new account context for the owner (none: ends every operation's ownership); gives its revision.
    std::uint64_t takeAccountContext(std::optional<QUuid> owner);
    // An operation's identifier as the diagnostics name it.
    static QString operationText(const QUuid &operation);
    void record(QZDiagnosticLevel level, const QString &name, const std::optional<QString> &operationID) const;
    void recordFailure(const QString &operation, const std::optional<QString> &operationID,
                       const std::exception_ptr &error) const;
    QCoro::Task<void> restoreLocalStateIfNeeded();
    QCoro::Task<void> discardStoredSession(ModAccountSession stored);
    QCoro::Task<void> publishStoredDataInvalid();
    QCoro::Task<bool> restorePersistedAccount(ModAccountState state, QUuid owner);
    QCoro::Task<void> clearSession();
    void validate(const ModAccountSession &session, const QString &providerID) const;

    // Sign-in.
    QCoro::Task<ModAccountState> performLogin();
    QCoro::Task<ModAccountState> failLogin(std::exception_ptr error, ModAccountState previous, QUuid operation,
                                           bool rollbackArmed);
    static QCoro::Task<void> notifyLoginProvider(std::shared_ptr<ModAccountLoginProvider> provider,
                                                 ModAccountSession session, bool succeeded);

    // Account refresh and session renewal.
    QCoro::Task<ModAccountState> refreshAccountAfterLogin(ModAccountSession session, QUuid contextOwner);
    QCoro::Task<ModAccountState> fetchUserOrder(std::optional<ModAccountSession> session, QUuid contextOwner,
                                                std::stop_token token);
    QCoro::Task<ModAccountState> apply(ModAccountUserOrder::Response response,
                                       std::optional<ModAccountSession> currentSession, std::uint64_t expectedRevision,
                                       QUuid contextOwner);
    QCoro::Task<std::optional<ModAccountSession>> renewSession(ModAccountSession session, QUuid contextOwner,
                                                               bool publishesSession);
    QCoro::Task<void> reportNetworkFailure() const;
    // Clears the session; a failing keychain removal changes nothing for the caller.
    QCoro::Task<void> dropSession();
    // After the request repeated for a renewed session failed: an unauthorized answer again drops the session, the
    // host hears of the failure and it is recorded under the operation. Tells whether it was unauthorized again.
    QCoro::Task<bool> settleRepeatedFailure(QString operation, QString operationID, std::exception_ptr failure);

    const QZAppEnvironment m_environment;
    const std::shared_ptr<ModAccountLoginProvider> m_loginProvider;
    const std::shared_ptr<ModAccountSessionVault> m_vault;
    const QZCMSBackendClient m_backendClient;
    const std::function<QZDate()> m_now;
    const QZDiagnosticRecorder m_diagnostics;
    const Handlers m_handlers;
    ModAccountState m_state;
    ModAccountDebugSnapshot m_debugSnapshot;
    std::map<QUuid, ModAccountStateStream::Sink> m_subscribers;
    bool m_stateUpdatesFinished = false;
    bool m_didRestoreLocalState = false;
    std::uint64_t m_accountContextRevision = 0;
    std::optional<QUuid> m_accountContextOwner;
};
