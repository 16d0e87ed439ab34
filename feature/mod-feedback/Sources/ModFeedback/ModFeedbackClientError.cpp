/*
 * Builds the payload-carrying cases of the feedback client's error and turns any error into two
 * texts: a localized one for the user and a fixed English one for what(). Each factory starts from
 * the bare kind and sets only its own payload, so the other payload fields keep their defaults,
 * which operator== also compares. errorDescription() resolves each kind through ModFeedbackL10n
 * and hands account errors to a mapping of their own. Both switches cover every kind and fall back
 * after the switch for a value outside the enum.
 */
#include "ModFeedbackClientError.h"

#include <ModFeedback/ModFeedbackL10n.h>

// The limit is kept as given, and errorDescription() later formats it into the too-long text.
ModFeedbackClientError ModFeedbackClientError::contentTooLong(std::int64_t limit)
{
    ModFeedbackClientError error(Kind::contentTooLong);
    error.m_limit = limit;
    return error;
}

// The account error is kept whole, so that its kind can be read by the description mapping and by
// the sign-in checks.
ModFeedbackClientError ModFeedbackClientError::account(ModAccountClientError accountError)
{
    ModFeedbackClientError error(Kind::account);
    error.m_account = std::move(accountError);
    return error;
}

// errorDescription() shows this message to the user verbatim.
ModFeedbackClientError ModFeedbackClientError::requestFailed(QString message)
{
    ModFeedbackClientError error(Kind::requestFailed);
    error.m_message = std::move(message);
    return error;
}

namespace {

// The account's failures in the feedback page's own words; the developer's description never reaches the user.
QString accountErrorDescription(const ModAccountClientError &error)
{
    using Key = ModFeedbackL10n::Key;
    using AccountKind = ModAccountClientError::Kind;
    // Account kinds map onto the feedback page's own keys; authenticationRequired and
    // invalidProviderSession both read as authentication required.
    switch (error.kind()) {
    case AccountKind::loginUnavailable:
        return ModFeedbackL10n::resolve(Key::errorLoginUnavailable);
    case AccountKind::backendDisabled:
        return ModFeedbackL10n::resolve(Key::errorBackendDisabled);
    case AccountKind::authenticationRequired:
    case AccountKind::invalidProviderSession:
        return ModFeedbackL10n::resolve(Key::errorAuthenticationRequired);
    case AccountKind::cancelled:
        return ModFeedbackL10n::resolve(Key::errorRequestCancelled);
    case AccountKind::timedOut:
        return ModFeedbackL10n::resolve(Key::errorRequestTimedOut);
    case AccountKind::networkUnavailable:
        return ModFeedbackL10n::resolve(Key::errorNetworkUnavailable);
    case AccountKind::invalidResponse:
        return ModFeedbackL10n::resolve(Key::errorInvalidResponse);
    case AccountKind::secureStorage:
        return ModFeedbackL10n::resolve(Key::errorSecureStorage);
    // The account's own message is shown only if something other than whitespace is left; a
    // message of only spaces falls through to unexpected failure.
    case AccountKind::requestFailed:
        if (!error.message().trimmed().isEmpty())
            return error.message();
        break;
    // These kinds have no text of their own and end at the unexpected-failure text below.
    case AccountKind::storedDataInvalid:
    case AccountKind::deletionUnsupported:
    case AccountKind::unexpectedFailure:
    case AccountKind::invalidURL:
        break;
    }
    return ModFeedbackL10n::resolve(Key::errorUnexpectedFailure);
}

} // namespace

QString ModFeedbackClientError::errorDescription() const
{
    using Key = ModFeedbackL10n::Key;
    switch (m_kind) {
    case Kind::contentTooLong:
        // The limit goes in as a number string; for example, 2000 fills the errorTooLong text with
        // "2000".
        return ModFeedbackL10n::format(Key::errorTooLong, {QString::number(m_limit)});
    case Kind::account:
        // An account kind without an account error, which the implicit Kind constructor can
        // produce, reads as an unexpected failure.
        return m_account ? accountErrorDescription(*m_account) : ModFeedbackL10n::resolve(Key::errorUnexpectedFailure);
    case Kind::requestFailed:
        // Unlike the account's requestFailed case, this message is returned as is, even when it is
        // empty.
        return m_message;
    case Kind::emptyContent:
        return ModFeedbackL10n::resolve(Key::errorEmpty);
    case Kind::invalidPage:
        return ModFeedbackL10n::resolve(Key::errorInvalidPage);
    case Kind::loginUnavailable:
        return ModFeedbackL10n::resolve(Key::errorLoginUnavailable);
    case Kind::authenticationRequired:
        return ModFeedbackL10n::resolve(Key::errorAuthenticationRequired);
    case Kind::backendDisabled:
        return ModFeedbackL10n::resolve(Key::errorBackendDisabled);
    case Kind::requestCancelled:
        return ModFeedbackL10n::resolve(Key::errorRequestCancelled);
    case Kind::requestTimedOut:
        return ModFeedbackL10n::resolve(Key::errorRequestTimedOut);
    case Kind::networkUnavailable:
        return ModFeedbackL10n::resolve(Key::errorNetworkUnavailable);
    case Kind::unexpectedFailure:
        return ModFeedbackL10n::resolve(Key::errorUnexpectedFailure);
    case Kind::invalidResponse:
        return ModFeedbackL10n::resolve(Key::errorInvalidResponse);
    }
    return ModFeedbackL10n::resolve(Key::errorUnexpectedFailure);
}

// The texts are fixed English and never localized, so they read the same in every language.
const char *ModFeedbackClientError::what() const noexcept
{
    switch (m_kind) {
    case Kind::contentTooLong:
        return "the feedback text is too long";
    case Kind::account:
        return "the account client failed";
    case Kind::requestFailed:
        return "the backend refused the feedback request";
    case Kind::emptyContent:
        return "the feedback text is empty";
    case Kind::invalidPage:
        return "the page of feedback is out of range";
    case Kind::loginUnavailable:
        return "signing in is unavailable";
    case Kind::authenticationRequired:
        return "signing in is required";
    case Kind::backendDisabled:
        return "the backend is disabled";
    case Kind::requestCancelled:
        return "the feedback request was cancelled";
    case Kind::requestTimedOut:
        return "the feedback request timed out";
    case Kind::networkUnavailable:
        return "the network is unavailable";
    case Kind::unexpectedFailure:
        return "the feedback request failed unexpectedly";
    case Kind::invalidResponse:
        return "the backend's feedback answer is not usable";
    }
    // Reached only for a value outside Kind.
    return "feedback failure";
}
