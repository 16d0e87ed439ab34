/*
 * Checks ModAccountErrorMapping against one table covering the account client's own errors, the
 * login provider's errors, the backend's errors and an unrelated exception. Each row holds a
 * label, the error wrapped as an exception_ptr, the client error mapError should return, and the
 * diagnostic code failureCode should give. The loop checks both functions on every row.
 */
#include "AccountTestSupport.h"

#include <BaseNetwork/QZCMSBackendError.h>
#include <ModAccount/ModAccountErrorMapping.h>

#include <stdexcept>

namespace {

using ClientKind = ModAccountClientError::Kind;
using ProviderKind = ModAccountLoginProviderError::Kind;

// mapped is mostly written as a bare Kind in the table, so ModAccountClientError converts from a
// Kind. code is the expected failureCode text.
struct MappingCase
{
    const char *label;
    std::exception_ptr error;
    ModAccountClientError mapped;
    const char *code;
};

// Wrapping errors of unrelated types as exception_ptr lets them share one table column.
template<typename Error>
std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST(AccountErrorMapping, EveryErrorHasItsClientErrorAndItsDiagnosticCode)
{
    const QString busy = QStringLiteral("Service busy");
    // Some rows are less obvious. Every provider error gets the code "unknown" even though it maps
    // to a client kind. A provider failure and an HTTP error both become requestFailed carrying
    // the busy message. The HTTP code uses the status 503, not the backend code 5030.
    const MappingCase cases[] = {
        // The client's own errors stay as they are and are named by their kind; a message is never written.
        {"backend disabled", thrown(ModAccountClientError(ClientKind::backendDisabled)), ClientKind::backendDisabled,
         "backend_disabled"},
        {"login unavailable", thrown(ModAccountClientError(ClientKind::loginUnavailable)), ClientKind::loginUnavailable,
         "login_unavailable"},
        {"authentication required", thrown(ModAccountClientError(ClientKind::authenticationRequired)),
         ClientKind::authenticationRequired, "authentication_required"},
        {"invalid provider session", thrown(ModAccountClientError(ClientKind::invalidProviderSession)),
         ClientKind::invalidProviderSession, "invalid_provider_session"},
        {"invalid response", thrown(ModAccountClientError(ClientKind::invalidResponse)), ClientKind::invalidResponse,
         "invalid_response"},
        {"secure storage", thrown(ModAccountClientError(ClientKind::secureStorage)), ClientKind::secureStorage,
         "secure_storage"},
        {"stored data invalid", thrown(ModAccountClientError(ClientKind::storedDataInvalid)),
         ClientKind::storedDataInvalid, "stored_data_invalid"},
        {"cancelled", thrown(ModAccountClientError(ClientKind::cancelled)), ClientKind::cancelled, "cancelled"},
        {"timed out", thrown(ModAccountClientError(ClientKind::timedOut)), ClientKind::timedOut, "timed_out"},
        {"network unavailable", thrown(ModAccountClientError(ClientKind::networkUnavailable)),
         ClientKind::networkUnavailable, "network_unavailable"},
        {"deletion unsupported", thrown(ModAccountClientError(ClientKind::deletionUnsupported)),
         ClientKind::deletionUnsupported, "deletion_unsupported"},
        {"unexpected failure", thrown(ModAccountClientError(ClientKind::unexpectedFailure)),
         ClientKind::unexpectedFailure, "unexpected_failure"},
        {"invalid URL", thrown(ModAccountClientError(ClientKind::invalidURL)), ClientKind::invalidURL, "invalid_url"},
        {"request failed", thrown(ModAccountClientError::requestFailed(busy)),
         ModAccountClientError::requestFailed(busy), "request_failed"},
        // The provider's errors become the client's; their code is not the client's.
        {"provider unavailable", thrown(ModAccountLoginProviderError(ProviderKind::unavailable)),
         ClientKind::loginUnavailable, "unknown"},
        {"provider invalid session", thrown(ModAccountLoginProviderError(ProviderKind::invalidSession)),
         ClientKind::invalidProviderSession, "unknown"},
        {"provider deletion unsupported", thrown(ModAccountLoginProviderError(ProviderKind::deletionUnsupported)),
         ClientKind::deletionUnsupported, "unknown"},
        {"provider cancelled", thrown(ModAccountLoginProviderError(ProviderKind::cancelled)), ClientKind::cancelled,
         "unknown"},
        {"provider failed", thrown(ModAccountLoginProviderError::failed(busy)),
         ModAccountClientError::requestFailed(busy), "unknown"},
        // The backend's errors: the code names the backend's kind, not the client error it maps to.
        {"transport", thrown(QZCMSBackendError::transport()), ClientKind::networkUnavailable, "transport"},
        {"unauthorized", thrown(QZCMSBackendError::unauthorized(QStringLiteral("expired"))),
         ClientKind::authenticationRequired, "unauthorized"},
        {"HTTP 503", thrown(QZCMSBackendError::http(503, 5030, QStringLiteral("Service Unavailable"), busy)),
         ModAccountClientError::requestFailed(busy), "http_503"},
        {"decoding", thrown(QZCMSBackendError::decoding()), ClientKind::invalidResponse, "decoding"},
        {"backend disabled at the backend", thrown(QZCMSBackendError::backendDisabled()), ClientKind::backendDisabled,
         "backend_disabled"},
        {"invalid URL at the backend", thrown(QZCMSBackendError::invalidURL()), ClientKind::invalidURL, "invalid_url"},
        {"invalid response at the backend", thrown(QZCMSBackendError::invalidResponse()), ClientKind::invalidResponse,
         "invalid_response"},
        {"cancelled at the backend", thrown(QZCMSBackendError::cancelled()), ClientKind::cancelled, "cancelled"},
        {"timed out at the backend", thrown(QZCMSBackendError::timedOut()), ClientKind::timedOut, "timed_out"},
        // Anything else is unexpected.
        {"an unrelated error", thrown(std::runtime_error("disk on fire")), ClientKind::unexpectedFailure, "unknown"},
    };
    for (const MappingCase &c : cases) {
        // Labels each failure with its row, since the loop otherwise reports only one source line.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ModAccountErrorMapping::mapError(c.error), c.mapped);
        EXPECT_EQ(ModAccountErrorMapping::failureCode(c.error), QLatin1String(c.code));
    }
}

} // namespace
