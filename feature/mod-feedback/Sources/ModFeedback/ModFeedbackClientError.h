#pragma once

#include <ModAccountAPI/ModAccountErrors.h>

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

// The one error of the feedback client: its operations throw it and its streams end with it.
class ModFeedbackClientError final : public std::exception
{
public:
    enum class Kind {
        contentTooLong,
        account,
        requestFailed,
        emptyContent,
        invalidPage,
        loginUnavailable,
        authenticationRequired,
        backendDisabled,
        requestCancelled,
        requestTimedOut,
        networkUnavailable,
        unexpectedFailure,
        invalidResponse,
    };

    ModFeedbackClientError(Kind kind) // implicit: the cases without payload read as values
        : m_kind(kind)
    {
    }
    static ModFeedbackClientError contentTooLong(std::int64_t limit);
    static ModFeedbackClientError account(ModAccountClientError error);
    static ModFeedbackClientError requestFailed(QString message);

    Kind kind() const { return m_kind; }
    // The payloads: the limit of contentTooLong, the account error of account, the message of requestFailed.
    std::int64_t limit() const { return m_limit; }
    const std::optional<ModAccountClientError> &accountError() const { return m_account; }
    const QString &message() const { return m_message; }

    // The text shown to the user, in the current language.
    QString errorDescription() const;
    const char *what() const noexcept override;

    bool operator==(const ModFeedbackClientError &other) const
    {
        return m_kind == other.m_kind && m_limit == other.m_limit && m_account == other.m_account
               && m_message == other.m_message;
    }

private:
    Kind m_kind;
    std::int64_t m_limit = 0;
    std::optional<ModAccountClientError> m_account;
    QString m_message;
};
