// The account refresh: one request for the held session, one renewal through the login provider after an
// unauthorized answer, and the application of an answer to the session, the vault, the state and the host.
#include <ModAccount/ModAccountDefaultClient.h>

#include <BaseNetwork/LoopbackAddress.h>
#include <ModAccount/ModAccountEmailAddress.h>
#include <ModAccount/ModAccountErrorMapping.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModAccount/ModAccountUserOrder.h>

namespace {

using Kind = ModAccountClientError::Kind;
using ModAccountUserOrder::Response;

// Channel name that selects the email nickname rules in renewedNickname; it is compared
// case-insensitively, so "email" and "Email" match too.
const QString emailChannel = QStringLiteral("EMAIL");

// Wraps a kind in an exception_ptr so it can go to updateFailure, which takes the same type as the
// failures caught below.
std::exception_ptr clientError(Kind kind)
{
    return std::make_exception_ptr(ModAccountClientError(kind));
}

// An avatar must come over TLS; plain http is accepted from loopback hosts only (the stand-in backend).
std::optional<QUrl> resolvedAvatarURL(const std::optional<QString> &text, const std::optional<QUrl> &currentURL)
{
    if (!text)
        return currentURL;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return url;
    if (scheme == QStringLiteral("http") && BaseNetwork::isLoopbackHost(url.host()))
        return url;
    return std::nullopt;
}

QString renewedNickname(const Response &response, const ModAccountSession &current)
{
    std::optional<QString> candidate;
    if (response.nickName && !response.nickName->trimmed().isEmpty())
        candidate = response.nickName->trimmed();
    if (current.channel.compare(emailChannel, Qt::CaseInsensitive) != 0)
        return candidate.value_or(current.nickname);
    for (const ModAccountUserOrder::LinkedIdentity &identity : response.linkedAccounts) {
        if (identity.accountNo == current.accountNo
            && identity.accountChannel.compare(emailChannel, Qt::CaseInsensitive) == 0
            && ModAccountEmailAddress::isPlausible(identity.userID))
            return identity.userID.trimmed().toLower();
    }
    if (ModAccountEmailAddress::isPlausible(current.nickname))
        return current.nickname.trimmed().toLower();
    return candidate.value_or(current.nickname);
}

// Without a held session there is nothing to renew, so an answer alone never creates a session.
// The app ID, account number and channel always come from the current session. Only a non-blank
// response token replaces the token, and a differing account number or non-empty differing channel
// throws invalidResponse; an absent one is not checked.
std::optional<ModAccountSession> renewedSession(const Response &response,
                                                const std::optional<ModAccountSession> &current)
{
    if (!current)
        return std::nullopt;
    QString token = current->appAccountSession;
    if (response.appAccountSession && !response.appAccountSession->trimmed().isEmpty())
        token = response.appAccountSession->trimmed();
    if (response.accountNo && *response.accountNo != current->accountNo)
        throw ModAccountClientError(Kind::invalidResponse);
    if (!response.accountChannel.isEmpty() && response.accountChannel != current->channel)
        throw ModAccountClientError(Kind::invalidResponse);
    return ModAccountSession{current->appID,
                             current->accountNo,
                             token,
                             current->channel,
                             renewedNickname(response, *current),
                             resolvedAvatarURL(response.headimgURL, current->avatarURL)};
}

} // namespace

// Visible refresh with a default stop_token, which never requests a stop.
QCoro::Task<ModAccountState> ModAccountDefaultClient::refreshEntitlement()
{
    return refreshEntitlement(ModAccountRefreshPresentation::visible, {});
}

// Fetches with the held session. Only an unauthorized answer leads to one renewal through the
// provider and one more fetch; any other failure is reported, logged and published through
// updateFailure. The operation UUID serves as context owner for renewal and takeover, and its
// upper-case text tags every diagnostic of this run.
QCoro::Task<ModAccountState> ModAccountDefaultClient::refreshEntitlement(ModAccountRefreshPresentation presentation,
                                                                         std::stop_token token)
{
    // Keeps the client alive across the awaits below.
    const auto self = shared_from_this();
    const QUuid operation = QUuid::createUuid();
    const QString operationID = operationText(operation);
    record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.started"), operationID);
    co_await restoreLocalStateIfNeeded();
    // A loading state keeps the session and last refresh time but clears any earlier error; a
    // silent refresh publishes nothing until the outcome.
    if (presentation == ModAccountRefreshPresentation::visible)
        updateState({ModAccountStatus::loading, m_state.session, m_state.lastRefreshedAt, std::nullopt});

    std::exception_ptr failure;
    try {
        ModAccountState state = co_await fetchUserOrder(m_state.session, operation, token);
        record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.completed"), operationID);
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ModAccountErrorMapping::isUnauthorized(failure)) {
        co_await reportNetworkFailure();
        recordFailure(QStringLiteral("entitlement"), operationID, failure);
        throw updateFailure(failure);
    }
    // An unauthorized answer with no held session has nothing to renew: the session is cleared and
    // the failure is published as invalidResponse.
    if (!m_state.session) {
        co_await dropSession();
        co_await reportNetworkFailure();
        throw updateFailure(clientError(Kind::invalidResponse));
    }

    std::optional<ModAccountSession> renewed;
    std::exception_ptr renewalFailure;
    try {
        // true publishes the renewed session as ready before the repeat fetch.
        renewed = co_await renewSession(*m_state.session, operation, true);
    } catch (...) {
        renewalFailure = std::current_exception();
    }
    // Any renewal failure ends the sign-in. dropSession swallows vault errors, so the thrown error
    // is always the renewal failure.
    if (renewalFailure) {
        co_await dropSession();
        co_await reportNetworkFailure();
        recordFailure(QStringLiteral("entitlement"), operationID, renewalFailure);
        throw updateFailure(renewalFailure);
    }
    // nullopt means another operation took the account context meanwhile; its state is returned
    // without an error.
    if (!renewed)
        co_return stateCopy();

    std::exception_ptr repeatFailure;
    try {
        ModAccountState state = co_await fetchUserOrder(renewed, operation, token);
        record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.completed"), operationID);
        co_return state;
    } catch (...) {
        repeatFailure = std::current_exception();
    }
    QCoro::Task<bool> settled = settleRepeatedFailure(QStringLiteral("entitlement"), operationID, repeatFailure);
    const bool unauthorizedAgain = co_await std::move(settled);
    // A second unauthorized answer (session already dropped in settleRepeatedFailure) becomes
    // authenticationRequired; any other repeat failure is published as it is.
    throw updateFailure(unauthorizedAgain ? clientError(Kind::authenticationRequired) : repeatFailure);
}

// Uses the session handed over by the login rather than the published one, with no restore, no
// loading state and no stop token. renewSession does not publish the renewed session here, and
// failures are logged and rethrown unmapped, without updateFailure and without dropping any
// session.
QCoro::Task<ModAccountState> ModAccountDefaultClient::refreshAccountAfterLogin(ModAccountSession session,
                                                                               QUuid contextOwner)
{
    const QString operationID = operationText(QUuid::createUuid());
    record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.started"), operationID);
    std::exception_ptr failure;
    try {
        ModAccountState state = co_await fetchUserOrder(session, contextOwner, {});
        record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.completed"), operationID);
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    if (ModAccountErrorMapping::isUnauthorized(failure)) {
        std::optional<ModAccountSession> renewed;
        failure = nullptr;
        try {
            renewed = co_await renewSession(session, contextOwner, false);
            if (!renewed)
                co_return stateCopy();
            ModAccountState state = co_await fetchUserOrder(renewed, contextOwner, {});
            record(QZDiagnosticLevel::progress, QStringLiteral("entitlement.completed"), operationID);
            co_return state;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Reached with a failure other than unauthorized, or with the failure of the renewal or of the
    // repeat fetch.
    co_await reportNetworkFailure();
    recordFailure(QStringLiteral("entitlement"), operationID, failure);
    std::rethrow_exception(failure);
}

QCoro::Task<ModAccountState> ModAccountDefaultClient::fetchUserOrder(std::optional<ModAccountSession> session,
                                                                     QUuid contextOwner, std::stop_token token)
{
    // Captured before sending: if any operation takes the account context while the request runs,
    // both its answer and its failure are discarded in favour of the state of that moment.
    const std::uint64_t revision = m_accountContextRevision;
    QZHTTPResponse response;
    try {
        response = co_await m_backendClient.send(ModAccountUserOrder::request(session), token);
    } catch (...) {
        if (m_accountContextRevision != revision)
            co_return stateCopy();
        throw;
    }
    // An answer that another operation overtook is dropped undecoded.
    if (m_accountContextRevision != revision)
        co_return stateCopy();
    std::optional<Response> decoded = ModAccountUserOrder::decode(response.body);
    if (!decoded) {
        // Logged without an operation ID, since this method does not get one.
        record(QZDiagnosticLevel::failure, QStringLiteral("user_order.decode.failed"), std::nullopt);
        throw ModAccountClientError(Kind::invalidResponse);
    }
    // The same revision goes to apply, which checks it again before and after its own awaits.
    co_return co_await apply(std::move(*decoded), std::move(session), revision, contextOwner);
}

// Turns a decoded answer into the published state. It checks the success test and the app ID,
// derives the session, takes the account context when the session changes, saves it to the vault,
// publishes ready, and then tells the host the feature configuration and the app update
// configuration, in that order.
QCoro::Task<ModAccountState> ModAccountDefaultClient::apply(Response response,
                                                            std::optional<ModAccountSession> currentSession,
                                                            std::uint64_t expectedRevision, QUuid contextOwner)
{
    if (m_accountContextRevision != expectedRevision)
        co_return stateCopy();
    if (const std::optional<ModAccountClientError> failure = ModAccountUserOrder::successTestFailure(response))
        throw *failure;
    if (response.appID && *response.appID != m_environment.identity().backendAppID)
        throw ModAccountClientError(Kind::invalidResponse);
    // Read once, so lastRefreshedAt is the time the answer was applied, not when the host handlers
    // finished.
    const QZDate refreshedAt = m_now();
    // May throw invalidResponse for an account or channel mismatch, before anything is published.
    const std::optional<ModAccountSession> renewed = renewedSession(response, currentSession);
    if (m_accountContextRevision != expectedRevision)
        co_return stateCopy();
    // Any change of token, nickname or avatar, or a session differing from the published one,
    // takes the context, which bumps the revision so other running operations drop their results.
    const bool takesOver = renewed != m_state.session;
    if (takesOver)
        takeAccountContext(contextOwner);
    const std::uint64_t revision = m_accountContextRevision;
    if (renewed) {
        bool saved = true;
        try {
            co_await m_vault->save(*renewed);
        } catch (...) {
            saved = false;
        }
        // After a takeover this operation must still be the owner; otherwise it only needs the
        // revision to be unchanged.
        const bool stillCurrent =
            takesOver ? ownsAccountContext(contextOwner, revision) : m_accountContextRevision == revision;
        // A failed save is an error only for an operation that is still current; an overtaken one
        // returns quietly, as does a saved one that was overtaken.
        if (!saved && stillCurrent)
            throw ModAccountClientError(Kind::secureStorage);
        if (!saved || !stillCurrent)
            co_return stateCopy();
    }
    // With no held session, renewed is nullopt and ready is published without a session.
    updateState({ModAccountStatus::ready, renewed, refreshedAt, std::nullopt});
    QCoro::Task<void> payloadTold = m_handlers.featureConfigPayload(response.featureConfigData);
    co_await std::move(payloadTold);
    // A handler that led to a context change stops the second handler from being told.
    if (m_accountContextRevision != revision)
        co_return stateCopy();
    QCoro::Task<void> updateTold = m_handlers.appUpdateConfiguration(response.appUpdateConfiguration);
    co_await std::move(updateTold);
    co_return stateCopy();
}

// Renews through the login provider, which must serve the session's channel. The revision is
// compared after every await; when it moved, the result is nullopt instead of an error. Only a
// validated session takes the context, and the context is taken before the vault save so
// concurrent operations see the newer revision.
QCoro::Task<std::optional<ModAccountSession>> ModAccountDefaultClient::renewSession(ModAccountSession session,
                                                                                    QUuid contextOwner,
                                                                                    bool publishesSession)
{
    const std::uint64_t startRevision = m_accountContextRevision;
    const std::shared_ptr<ModAccountLoginProvider> provider = m_loginProvider;
    if (!provider || provider->providerID() != session.channel)
        throw ModAccountClientError(Kind::authenticationRequired);
    const ModAccountLoginProviderAvailability availability = co_await provider->availability();
    // An unavailable provider is authenticationRequired only if nothing else changed the account
    // meanwhile.
    if (!availability.isAvailable()) {
        if (m_accountContextRevision == startRevision)
            throw ModAccountClientError(Kind::authenticationRequired);
        co_return std::nullopt;
    }
    if (m_accountContextRevision != startRevision)
        co_return std::nullopt;
    ModAccountSession renewed;
    try {
        renewed = co_await provider->refresh(session);
    } catch (...) {
        if (m_accountContextRevision != startRevision)
            co_return std::nullopt;
        throw;
    }
    if (m_accountContextRevision != startRevision)
        co_return std::nullopt;
    // Throws invalidProviderSession for a wrong app ID or channel, or an empty account number or
    // token, before any takeover.
    validate(renewed, provider->providerID());
    const std::uint64_t revision = takeAccountContext(contextOwner);
    try {
        co_await m_vault->save(renewed);
    } catch (...) {
        // A save failure surfaces only while this operation still owns the context.
        if (ownsAccountContext(contextOwner, revision))
            throw;
        co_return std::nullopt;
    }
    if (!ownsAccountContext(contextOwner, revision))
        co_return std::nullopt;
    if (publishesSession)
        updateState({ModAccountStatus::ready, renewed, m_state.lastRefreshedAt, std::nullopt});
    co_return renewed;
}

// Starts with the renewal rather than a fetch. Every renewal failure drops the session and becomes
// authenticationRequired, with no network failure report. An unauthorized repeat fetch throws
// authenticationRequired; any other repeat failure is published but not thrown, and the state is
// returned.
QCoro::Task<ModAccountState> ModAccountDefaultClient::recoverUnauthorizedSession()
{
    const auto self = shared_from_this();
    const QUuid operation = QUuid::createUuid();
    const QString operationID = operationText(operation);
    record(QZDiagnosticLevel::progress, QStringLiteral("recovery.started"), operationID);
    co_await restoreLocalStateIfNeeded();
    if (!m_state.session)
        throw ModAccountClientError(Kind::authenticationRequired);

    std::optional<ModAccountSession> renewed;
    std::exception_ptr renewalFailure;
    try {
        renewed = co_await renewSession(*m_state.session, operation, true);
    } catch (...) {
        renewalFailure = std::current_exception();
    }
    if (renewalFailure) {
        co_await dropSession();
        recordFailure(QStringLiteral("recovery"), operationID, renewalFailure);
        throw ModAccountClientError(Kind::authenticationRequired);
    }
    if (!renewed) {
        record(QZDiagnosticLevel::progress, QStringLiteral("recovery.completed"), operationID);
        co_return stateCopy();
    }

    std::exception_ptr failure;
    try {
        ModAccountState state = co_await fetchUserOrder(renewed, operation, {});
        record(QZDiagnosticLevel::progress, QStringLiteral("recovery.completed"), operationID);
        co_return state;
    } catch (...) {
        failure = std::current_exception();
    }
    QCoro::Task<bool> settled = settleRepeatedFailure(QStringLiteral("recovery"), operationID, failure);
    if (co_await std::move(settled))
        throw updateFailure(clientError(Kind::authenticationRequired));
    // The renewed session stays: the caller may repeat its request.
    updateFailure(failure);
    co_return stateCopy();
}

QCoro::Task<void> ModAccountDefaultClient::invalidateUnauthorizedSession()
{
    const auto self = shared_from_this();
    co_await dropSession();
}

// clearSession publishes signedOut before touching the vault, so a failure here leaves the caller
// signed out anyway.
QCoro::Task<void> ModAccountDefaultClient::dropSession()
{
    try {
        co_await clearSession();
    } catch (...) {
        // Signed out in the published state already, and the vault forgot the credentials: a keychain that kept
        // the item changes nothing for the caller.
    }
}

// Returns whether the failure was unauthorized again, in which case the session was dropped first;
// either way the host hears of a network failure and the failure is logged.
QCoro::Task<bool> ModAccountDefaultClient::settleRepeatedFailure(QString operation, QString operationID,
                                                                 std::exception_ptr failure)
{
    const bool unauthorizedAgain = ModAccountErrorMapping::isUnauthorized(failure);
    if (unauthorizedAgain)
        co_await dropSession();
    co_await reportNetworkFailure();
    recordFailure(operation, operationID, failure);
    co_return unauthorizedAgain;
}
