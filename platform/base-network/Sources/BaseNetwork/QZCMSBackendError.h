#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

// How a backend request failed. One type for the whole backend library; the kind tells the cases apart.
class QZCMSBackendError final : public std::exception
{
public:
    enum class Kind {
        transport,
        unauthorized,
        http,
        decoding,
        backendDisabled,
        invalidURL,
        invalidResponse,
        cancelled,
        timedOut,
    };

    static QZCMSBackendError transport() { return QZCMSBackendError(Kind::transport); }
    static QZCMSBackendError unauthorized(QString message);
    // A status outside 2xx other than 401, with the business code and message of the answer's body when it has them.
    static QZCMSBackendError http(int status, std::optional<std::int64_t> code, QString reason, QString message);
    static QZCMSBackendError decoding() { return QZCMSBackendError(Kind::decoding); }
    static QZCMSBackendError backendDisabled() { return QZCMSBackendError(Kind::backendDisabled); }
    static QZCMSBackendError invalidURL() { return QZCMSBackendError(Kind::invalidURL); }
    static QZCMSBackendError invalidResponse() { return QZCMSBackendError(Kind::invalidResponse); }
    static QZCMSBackendError cancelled() { return QZCMSBackendError(Kind::cancelled); }
    static QZCMSBackendError timedOut() { return QZCMSBackendError(Kind::timedOut); }

    Kind kind() const { return m_kind; }
    int httpStatus() const { return m_status; }
    std::optional<std::int64_t> code() const { return m_code; }
    const QString &reason() const { return m_reason; }
    const QString &message() const { return m_message; }

    // A fixed name of the kind ("transport", "http_503", ...): what the diagnostic log may carry.
    QString kindCode() const;
    const char *what() const noexcept override;

    bool operator==(const QZCMSBackendError &other) const;

private:
    explicit QZCMSBackendError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    int m_status = 0;
    std::optional<std::int64_t> m_code;
    QString m_reason;
    QString m_message;
};
