/*
 * Gives each kind of the two account error types a fixed English text for what(), and builds the
 * one kind of each that carries a message. The texts are string literals, so the pointer what()
 * returns stays valid for the whole program and never reflects the stored message.
 */
#include "ModAccountErrors.h"

// The only path in this file that fills m_message. Every other kind keeps it empty, so equality
// between them depends on the kind alone.
ModAccountClientError ModAccountClientError::requestFailed(QString message)
{
    ModAccountClientError error(Kind::requestFailed);
    error.m_message = std::move(message);
    return error;
}

const char *ModAccountClientError::what() const noexcept
{
    // Every enumerator has a case and there is no default, so the return after the switch is
    // reached only for a value outside the enumeration, such as one made by a cast.
    switch (m_kind) {
    case Kind::backendDisabled:
        return "the backend is disabled";
    case Kind::loginUnavailable:
        return "sign-in is not available";
    case Kind::authenticationRequired:
        return "the account must sign in again";
    case Kind::invalidProviderSession:
        return "the login provider gave an invalid session";
    case Kind::invalidResponse:
        return "the backend's answer is not valid";
    case Kind::secureStorage:
        return "the keychain failed";
    case Kind::storedDataInvalid:
        return "the stored account could not be read";
    case Kind::cancelled:
        return "the account operation was cancelled";
    case Kind::timedOut:
        return "the account request timed out";
    case Kind::networkUnavailable:
        return "the network is not available";
    case Kind::deletionUnsupported:
        return "the account cannot be deleted here";
    case Kind::unexpectedFailure:
        return "the account operation failed unexpectedly";
    case Kind::invalidURL:
        return "the backend address is not allowed";
    case Kind::requestFailed:
        return "the account request failed";
    }
    return "account failure";
}

// Same pattern as ModAccountClientError::requestFailed: the message is kept for callers and is
// left out of what().
ModAccountLoginProviderError ModAccountLoginProviderError::failed(QString message)
{
    ModAccountLoginProviderError error(Kind::failed);
    error.m_message = std::move(message);
    return error;
}

const char *ModAccountLoginProviderError::what() const noexcept
{
    switch (m_kind) {
    case Kind::unavailable:
        return "the login provider is not available";
    case Kind::invalidSession:
        return "the session does not belong to the login provider";
    case Kind::deletionUnsupported:
        return "the login provider cannot delete accounts";
    case Kind::cancelled:
        return "the sign-in was cancelled";
    case Kind::failed:
        return "the login provider failed";
    }
    return "login provider failure";
}
