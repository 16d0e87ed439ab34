/*
 * Declares the two error types account code throws: one for the account client's callers and one
 * for login providers. Each holds a kind plus a message that only its static factory sets. Each
 * compares both in operator==, so the client error can sit inside ModAccountState and take part in
 * that struct's defaulted equality.
 */
#pragma once

#include <QString>

#include <exception>

// Every failure an account operation reports to its callers.
class ModAccountClientError final : public std::exception
{
public:
    enum class Kind {
        backendDisabled,
        loginUnavailable,
        authenticationRequired,
        invalidProviderSession,
        invalidResponse,
        secureStorage,
        storedDataInvalid,
        cancelled,
        timedOut,
        networkUnavailable,
        deletionUnsupported,
        unexpectedFailure,
        invalidURL,
        requestFailed,
    };

    ModAccountClientError(Kind kind)
        : m_kind(kind)
    {
    } // implicit: the cases read as values
    static ModAccountClientError requestFailed(QString message);

    Kind kind() const { return m_kind; }
    // The message of requestFailed; empty for every other case.
    const QString &message() const { return m_message; }
    const char *what() const noexcept override;

    // Two requestFailed errors with different messages are unequal, while errors of any other kind
    // match on kind alone.
    bool operator==(const ModAccountClientError &other) const
    {
        return m_kind == other.m_kind && m_message == other.m_message;
    }

private:
    Kind m_kind;
    QString m_message;
};

// How a login provider failed.
class ModAccountLoginProviderError final : public std::exception
{
public:
    enum class Kind { unavailable, invalidSession, deletionUnsupported, cancelled, failed };

    ModAccountLoginProviderError(Kind kind)
        : m_kind(kind)
    {
    }
    static ModAccountLoginProviderError failed(QString message);

    Kind kind() const { return m_kind; }
    // Filled only by failed(); empty for every other kind, like the client error's message.
    const QString &message() const { return m_message; }
    const char *what() const noexcept override;

    bool operator==(const ModAccountLoginProviderError &other) const
    {
        return m_kind == other.m_kind && m_message == other.m_message;
    }

private:
    Kind m_kind;
    QString m_message;
};
