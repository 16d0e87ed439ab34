#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// Which login page to show with which values: what the e-mail login asks its pages for.
struct ModAccountEmailPromptState
{
    struct Email
    {
        QString value; // the address in the e-mail field
        std::optional<QString> errorMessage;
        bool operator==(const Email &) const = default;
    };
    struct Password
    {
        QString email;
        QString password; // pre-filled, may be empty
        bool rememberPassword = false;
        std::optional<QString> errorMessage;
        bool operator==(const Password &) const = default;
    };
    // A page that asks for a code sent by e-mail. The delivery sequence counts the codes sent within the step, from 1;
    // the page starts its resend countdown again and empties the code whenever it changes.
    struct CodeEntry
    {
        QString email;
        std::int64_t resendAfterSeconds = 0;
        std::int64_t expiresAfterSeconds = 0;
        int deliverySequence = 1;
        bool rememberPassword = false;
        std::optional<QString> errorMessage;
        bool operator==(const CodeEntry &) const = default;
    };
    struct Registration : CodeEntry
    {
        bool operator==(const Registration &) const = default;
    };
    struct PasswordReset : CodeEntry
    {
        bool operator==(const PasswordReset &) const = default;
    };

    std::variant<Email, Password, Registration, PasswordReset> value;

    bool operator==(const ModAccountEmailPromptState &) const = default;
};

// What the user did on a login page.
struct ModAccountEmailPromptResult
{
    struct ContinueEmail
    {
        QString email;
        bool operator==(const ContinueEmail &) const = default;
    };
    struct SubmitPassword
    {
        QString password;
        bool rememberPassword = false;
        bool operator==(const SubmitPassword &) const = default;
    };
    struct SubmitRegistration
    {
        QString code;
        QString password;
        QString confirmation;
        bool rememberPassword = false;
        bool operator==(const SubmitRegistration &) const = default;
    };
    struct ForgotPassword
    {
        bool rememberPassword = false;
        bool operator==(const ForgotPassword &) const = default;
    };
    struct SubmitPasswordReset
    {
        QString code;
        QString newPassword;
        QString confirmation;
        bool rememberPassword = false;
        bool operator==(const SubmitPasswordReset &) const = default;
    };
    struct ResendCode
    {
        bool operator==(const ResendCode &) const = default;
    };
    struct ChangeEmail
    {
        bool operator==(const ChangeEmail &) const = default;
    };
    // Also what a page answers when it closes while it waits.
    struct Cancel
    {
        bool operator==(const Cancel &) const = default;
    };

    std::variant<ContinueEmail, SubmitPassword, SubmitRegistration, ForgotPassword, SubmitPasswordReset, ResendCode,
                 ChangeEmail, Cancel>
        value;

    bool operator==(const ModAccountEmailPromptResult &) const = default;
};
