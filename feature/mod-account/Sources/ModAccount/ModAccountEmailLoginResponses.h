#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The backend's answers to the e-mail login's requests, decoded strictly: every field under its camel-case key, the
// snake-case key read only when the camel-case one is absent or null; a present value of the wrong kind fails the
// whole answer with the backend client's decoding error; members not listed are ignored.
namespace ModAccountEmailLoginResponses {

enum class NextAction { passwordLogin, registerAccount };

struct AccountStatus
{
    std::int64_t code = 200;
    std::optional<QString> message;
    std::optional<NextAction> nextAction; // "PASSWORD_LOGIN" or "REGISTER"; any other text fails the answer

    bool operator==(const AccountStatus &) const = default;
};

struct Code
{
    std::int64_t code = 200;
    std::optional<QString> message;
    std::int64_t resendAfterSeconds = 120;
    std::int64_t expiresAfterSeconds = 1800;

    bool operator==(const Code &) const = default;
};

// The answer of a sign-in, a registration and a password reset.
struct Login
{
    std::int64_t code = 200;
    std::optional<QString> message;
    std::optional<QString> appID;
    QString accountNo;
    QString appAccountSession; // the session token

    bool operator==(const Login &) const = default;
};

struct Deletion
{
    std::int64_t code = 0; // required
    std::optional<QString> message;

    bool operator==(const Deletion &) const = default;
};

AccountStatus accountStatus(const QByteArray &body);
Code code(const QByteArray &body);
Login login(const QByteArray &body);
Deletion deletion(const QByteArray &body);

} // namespace ModAccountEmailLoginResponses
