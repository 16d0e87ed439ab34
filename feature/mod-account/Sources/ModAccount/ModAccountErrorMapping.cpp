/*
 * Turns the exceptions an account operation can end with into the client errors and fixed codes
 * the account layer reports. mapError rethrows the captured exception and sorts it by type. A
 * client error passes unchanged, provider and backend errors go through fromProvider and
 * fromBackend, and anything else or an empty pointer becomes unexpectedFailure. failureCode uses
 * the same rethrow pattern but names a backend error by the backend's own kind code. isOffline and
 * isUnauthorized look only at raw backend errors, through backendError.
 */
#include "ModAccountErrorMapping.h"

#include <BaseNetwork/QZCMSBackendError.h>

namespace ModAccountErrorMapping {

namespace {

using ClientKind = ModAccountClientError::Kind;
using BackendKind = QZCMSBackendError::Kind;

ModAccountClientError fromProvider(const ModAccountLoginProviderError &error)
{
    switch (error.kind()) {
    case ModAccountLoginProviderError::Kind::unavailable:
        return ClientKind::loginUnavailable;
    case ModAccountLoginProviderError::Kind::invalidSession:
        return ClientKind::invalidProviderSession;
    case ModAccountLoginProviderError::Kind::deletionUnsupported:
        return ClientKind::deletionUnsupported;
    case ModAccountLoginProviderError::Kind::cancelled:
        return ClientKind::cancelled;
    case ModAccountLoginProviderError::Kind::failed:
        // Only the generic provider failure keeps the provider's message; every other provider
        // kind maps to a message-free client kind.
        return ModAccountClientError::requestFailed(error.message());
    }
    // Reached only for a kind value outside the listed enumerators, since every listed case
    // returns.
    return ClientKind::unexpectedFailure;
}

ModAccountClientError fromBackend(const QZCMSBackendError &error)
{
    switch (error.kind()) {
    case BackendKind::transport:
        return ClientKind::networkUnavailable;
    case BackendKind::unauthorized:
        return ClientKind::authenticationRequired;
    case BackendKind::http:
        // An HTTP failure keeps the backend's message. A decoding failure and an invalid response
        // both become invalidResponse below, so callers cannot tell them apart.
        return ModAccountClientError::requestFailed(error.message());
    case BackendKind::decoding:
        return ClientKind::invalidResponse;
    case BackendKind::backendDisabled:
        return ClientKind::backendDisabled;
    case BackendKind::invalidURL:
        return ClientKind::invalidURL;
    case BackendKind::invalidResponse:
        return ClientKind::invalidResponse;
    case BackendKind::cancelled:
        return ClientKind::cancelled;
    case BackendKind::timedOut:
        return ClientKind::timedOut;
    }
    return ClientKind::unexpectedFailure;
}

QString clientCode(const ModAccountClientError &error)
{
    switch (error.kind()) {
    case ClientKind::backendDisabled:
        return QStringLiteral("backend_disabled");
    case ClientKind::loginUnavailable:
        return QStringLiteral("login_unavailable");
    case ClientKind::authenticationRequired:
        return QStringLiteral("authentication_required");
    case ClientKind::invalidProviderSession:
        return QStringLiteral("invalid_provider_session");
    case ClientKind::invalidResponse:
        return QStringLiteral("invalid_response");
    case ClientKind::secureStorage:
        return QStringLiteral("secure_storage");
    case ClientKind::storedDataInvalid:
        return QStringLiteral("stored_data_invalid");
    case ClientKind::cancelled:
        return QStringLiteral("cancelled");
    case ClientKind::timedOut:
        return QStringLiteral("timed_out");
    case ClientKind::networkUnavailable:
        return QStringLiteral("network_unavailable");
    case ClientKind::deletionUnsupported:
        return QStringLiteral("deletion_unsupported");
    case ClientKind::unexpectedFailure:
        return QStringLiteral("unexpected_failure");
    case ClientKind::invalidURL:
        return QStringLiteral("invalid_url");
    case ClientKind::requestFailed:
        return QStringLiteral("request_failed");
    }
    // These strings are what failure events carry; renaming one changes the reported code.
    return QStringLiteral("unknown");
}

// Yields a value only when the pointer holds a QZCMSBackendError or a type derived from it. A
// backend error already turned into a client error no longer counts, so isOffline is false for it.
std::optional<QZCMSBackendError> backendError(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const QZCMSBackendError &backend) {
        return backend;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

ModAccountClientError mapError(const std::exception_ptr &error)
{
    if (!error)
        return ClientKind::unexpectedFailure;
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountClientError &client) {
        return client;
    } catch (const ModAccountLoginProviderError &provider) {
        return fromProvider(provider);
    } catch (const QZCMSBackendError &backend) {
        return fromBackend(backend);
    } catch (...) {
        return ClientKind::unexpectedFailure;
    }
}

QString failureCode(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("unknown");
    try {
        std::rethrow_exception(error);
    } catch (const ModAccountClientError &client) {
        return clientCode(client);
    } catch (const QZCMSBackendError &backend) {
        // An unmapped backend error reports the backend's kind code, while the same failure after
        // mapError reports the client code, for example "network_unavailable" for a transport
        // failure.
        return backend.kindCode();
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

bool isOffline(const std::exception_ptr &error)
{
    const std::optional<QZCMSBackendError> backend = backendError(error);
    // A time-out counts as offline alongside a transport failure; an HTTP or decoding failure does
    // not.
    return backend && (backend->kind() == BackendKind::transport || backend->kind() == BackendKind::timedOut);
}

bool isUnauthorized(const std::exception_ptr &error)
{
    const std::optional<QZCMSBackendError> backend = backendError(error);
    return backend && backend->kind() == BackendKind::unauthorized;
}

} // namespace ModAccountErrorMapping
