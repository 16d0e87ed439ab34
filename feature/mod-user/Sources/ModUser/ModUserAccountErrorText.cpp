/*
 * Turns a failed account operation into the text the user reads, and decides whether offering a
 * Refresh makes sense. Each client error kind maps to one localization key through errorKey.
 * message uses the service's own words only for a requestFailed error whose text is not blank, and
 * otherwise resolves the key. The exception_ptr overloads rethrow the error to recover a
 * ModAccountClientError and hand it to the typed overload. Anything else becomes the
 * unexpected-failure text, or counts as mendable.
 */
#include "ModUserAccountErrorText.h"

#include <ModAccountAPI/ModAccountErrors.h>
#include <ModUser/ModUserL10n.h>

namespace ModUserAccountErrorText {

namespace {

ModUserL10n::Key errorKey(ModAccountClientError::Kind kind)
{
    using Kind = ModAccountClientError::Kind;
    using Key = ModUserL10n::Key;
    switch (kind) {
    case Kind::backendDisabled:
        return Key::errorBackendDisabled;
    case Kind::loginUnavailable:
        return Key::errorLoginUnavailable;
    case Kind::authenticationRequired:
        return Key::errorAuthenticationRequired;
    case Kind::invalidProviderSession:
        return Key::errorInvalidProviderSession;
    case Kind::invalidResponse:
        return Key::errorInvalidResponse;
    case Kind::secureStorage:
        return Key::errorSecureStorage;
    case Kind::storedDataInvalid:
        return Key::errorStoredDataInvalid;
    case Kind::cancelled:
        return Key::errorCancelled;
    case Kind::timedOut:
        return Key::errorTimedOut;
    case Kind::networkUnavailable:
        return Key::errorNetworkUnavailable;
    case Kind::deletionUnsupported:
        return Key::errorDeletionUnsupported;
    case Kind::unexpectedFailure:
        return Key::errorUnexpectedFailure;
    case Kind::invalidURL:
        return Key::errorInvalidURL;
    case Kind::requestFailed:
        return Key::errorRequestFailed;
    }
    // Reached only by a value outside the listed enumerators, for example one cast from an
    // integer; it reads as an unexpected failure.
    return Key::errorUnexpectedFailure;
}

} // namespace

QString message(const ModAccountClientError &error)
{
    // The blank test trims, so a message of only spaces falls back to the localized text. A
    // message that is not blank is returned untrimmed.
    if (error.kind() == ModAccountClientError::Kind::requestFailed && !error.message().trimmed().isEmpty())
        return error.message();
    return ModUserL10n::resolve(errorKey(error.kind()));
}

QString message(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountClientError &clientError) {
        return message(clientError);
    } catch (...) {
        return ModUserL10n::resolve(ModUserL10n::Key::errorUnexpectedFailure);
    }
}

bool refreshMends(const ModAccountClientError &error, bool hasSession)
{
    // Only a secureStorage failure on an account without a session gives false. The same kind with
    // a session present gives true, and so does every other kind.
    return hasSession || error.kind() != ModAccountClientError::Kind::secureStorage;
}

bool refreshMends(const std::exception_ptr &error, bool hasSession)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountClientError &clientError) {
        return refreshMends(clientError, hasSession);
    } catch (...) {
        // An error the client did not raise is treated as mendable, so the banner keeps its Retry.
        return true;
    }
}

} // namespace ModUserAccountErrorText
