#pragma once

#include <BaseLocalization/LocalizedFormat.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The account library's texts: the closed set of keys of its "Localizable" table, resolved in the application's
// current language at each use, so that a text shown after a language change is in the new language.
namespace ModAccountL10n {

// In the order of the table; the login page picks its header by the prompt state in this order.
enum class Key : std::uint8_t {
    providerEmail,
    actionContinue,
    actionCancel,
    actionSignIn,
    actionCreateAccount,
    actionForgotPassword,
    actionResetPassword,
    actionResend,
    actionResendCountdown,
    actionChangeEmail,
    fieldEmailLabel,
    fieldEmailPlaceholder,
    fieldCodeLabel,
    fieldCodePlaceholder,
    fieldPasswordLabel,
    fieldPasswordPlaceholder,
    fieldNewPasswordLabel,
    fieldConfirmPasswordLabel,
    fieldConfirmPasswordPlaceholder,
    fieldRememberPassword,
    titleAccountAccess,
    titleSignIn,
    titleCreateAccount,
    titleResetPassword,
    messageAccountAccess,
    messageSignIn,
    messageCreateAccount,
    messageResetPassword,
    messageRegistrationCodeSent,
    messagePasswordResetCodeSent,
    messagePasswordRule,
    progressCheckingEmail,
    progressSendingCode,
    progressResendingCode,
    progressSigningIn,
    progressCreatingAccount,
    progressResettingPassword,
    errorInvalidEmail,
    errorInvalidCode,
    errorInvalidPassword,
    errorPasswordMismatch,
    errorEmailSendFailed,
    errorEmailLoginFailed,
    errorAccountDeletionFailed,
    errorLoginServiceUnreachable,
};

inline constexpr int keyCount = 45;

// The dotted key string of the table.
QString rawValue(Key key);
// Exactly the raw values, compared case-sensitively; nothing for any other text.
std::optional<Key> fromRaw(const QString &raw);

QString resolve(Key key);

// One argument of a format template: a text or an integer.
using FormatArgument = BaseLocalization::FormatArgument;
// The key's template filled with the arguments in the locale of the current resolved language.
QString format(Key key, const QList<FormatArgument> &arguments);

} // namespace ModAccountL10n
