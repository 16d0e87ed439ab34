/*
 * Translates exceptions from the account, backend and feedback layers into feedback errors, and
 * feedback error kinds into snake_case codes. Each function rethrows the stored exception and
 * sorts it by catch clause, so the first matching type wins.
 */
#include "ModFeedbackErrorMapping.h"

#include <BaseNetwork/QZCMSBackendError.h>

namespace ModFeedbackErrorMapping {

namespace {

using Kind = ModFeedbackClientError::Kind;

ModFeedbackClientError fromBackend(const QZCMSBackendError &error)
{
    switch (error.kind()) {
    case QZCMSBackendError::Kind::transport:
        return Kind::networkUnavailable;
    // A refused session and an HTTP failure both surface as a failed request carrying the
    // backend's message.
    case QZCMSBackendError::Kind::unauthorized:
    case QZCMSBackendError::Kind::http:
        return ModFeedbackClientError::requestFailed(error.message());
    case QZCMSBackendError::Kind::decoding:
    case QZCMSBackendError::Kind::invalidURL:
    case QZCMSBackendError::Kind::invalidResponse:
        return Kind::invalidResponse;
    case QZCMSBackendError::Kind::backendDisabled:
        return Kind::backendDisabled;
    case QZCMSBackendError::Kind::cancelled:
        return Kind::requestCancelled;
    case QZCMSBackendError::Kind::timedOut:
        return Kind::requestTimedOut;
    }
    // Reached only for a kind value outside the listed cases.
    return Kind::unexpectedFailure;
}

QString code(Kind kind)
{
    switch (kind) {
    case Kind::contentTooLong:
        return QStringLiteral("content_too_long");
    case Kind::account:
        return QStringLiteral("account");
    case Kind::requestFailed:
        return QStringLiteral("request_failed");
    case Kind::emptyContent:
        return QStringLiteral("empty_content");
    case Kind::invalidPage:
        return QStringLiteral("invalid_page");
    case Kind::loginUnavailable:
        return QStringLiteral("login_unavailable");
    case Kind::authenticationRequired:
        return QStringLiteral("authentication_required");
    case Kind::backendDisabled:
        return QStringLiteral("backend_disabled");
    // Spelled "cancelled", which is the one code recordingSubmit passes on as the analytics
    // result.
    case Kind::requestCancelled:
        return QStringLiteral("cancelled");
    case Kind::requestTimedOut:
        return QStringLiteral("timed_out");
    case Kind::networkUnavailable:
        return QStringLiteral("network_unavailable");
    case Kind::unexpectedFailure:
        return QStringLiteral("unexpected_failure");
    case Kind::invalidResponse:
        return QStringLiteral("invalid_response");
    }
    // The same fallback, for kind values outside the switch.
    return QStringLiteral("unknown");
}

} // namespace

ModFeedbackClientError mapError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModFeedbackClientError &feedbackError) {
        return feedbackError;
    } catch (const ModAccountClientError &accountError) {
        return ModFeedbackClientError::account(accountError);
    } catch (const QZCMSBackendError &backendError) {
        return fromBackend(backendError);
    } catch (...) {
        return Kind::unexpectedFailure;
    }
}

// Only a feedback error has a code here. Pass an exception through mapError first to give a
// backend error one.
QString failureCode(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModFeedbackClientError &feedbackError) {
        return code(feedbackError.kind());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

bool isUnauthorized(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QZCMSBackendError &backendError) {
        return backendError.kind() == QZCMSBackendError::Kind::unauthorized;
    } catch (...) {
        return false;
    }
}

} // namespace ModFeedbackErrorMapping
