/*
 * Builds the error values that carry more than their kind and gives every kind a fixed log code
 * and a fixed description. Only http errors carry a status, code and reason; unauthorized carries
 * a message alone.
 */
#include "QZCMSBackendError.h"

// Status stays 0 and code empty, so kindCode is plain "unauthorized".
QZCMSBackendError QZCMSBackendError::unauthorized(QString message)
{
    QZCMSBackendError error(Kind::unauthorized);
    error.m_message = std::move(message);
    return error;
}

QZCMSBackendError QZCMSBackendError::http(int status, std::optional<std::int64_t> code, QString reason, QString message)
{
    QZCMSBackendError error(Kind::http);
    error.m_status = status;
    error.m_code = code;
    error.m_reason = std::move(reason);
    error.m_message = std::move(message);
    return error;
}

// Only the http kind varies, by status: 503 gives "http_503". The text after the switch covers a
// Kind value outside the enumerators.
QString QZCMSBackendError::kindCode() const
{
    switch (m_kind) {
    case Kind::transport:
        return QStringLiteral("transport");
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    case Kind::http:
        return QStringLiteral("http_") + QString::number(m_status);
    case Kind::decoding:
        return QStringLiteral("decoding");
    case Kind::backendDisabled:
        return QStringLiteral("backend_disabled");
    case Kind::invalidURL:
        return QStringLiteral("invalid_url");
    case Kind::invalidResponse:
        return QStringLiteral("invalid_response");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::timedOut:
        return QStringLiteral("timed_out");
    }
    return QStringLiteral("unknown");
}

// Fixed literals only: no status or message goes into this text, and the pointer stays valid for
// the program's life.
const char *QZCMSBackendError::what() const noexcept
{
    switch (m_kind) {
    case Kind::transport:
        return "the backend could not be reached";
    case Kind::unauthorized:
        return "the backend refused the session";
    case Kind::http:
        return "the backend answered with a failure status";
    case Kind::decoding:
        return "the backend's answer could not be decoded";
    case Kind::backendDisabled:
        return "the backend is disabled";
    case Kind::invalidURL:
        return "the backend address is not allowed";
    case Kind::invalidResponse:
        return "the backend's answer is not valid";
    case Kind::cancelled:
        return "the backend request was cancelled";
    case Kind::timedOut:
        return "the backend request timed out";
    }
    return "backend failure";
}

// Every field counts, so two http errors that differ only in message are unequal.
bool QZCMSBackendError::operator==(const QZCMSBackendError &other) const
{
    return m_kind == other.m_kind && m_status == other.m_status && m_code == other.m_code && m_reason == other.m_reason
           && m_message == other.m_message;
}
