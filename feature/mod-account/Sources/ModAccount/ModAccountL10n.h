/*
 * Declares the keys of the account library's texts and binds them, through the LibraryTexts
 * template, to the 45-entry table defined in ModAccountL10n.cpp.
 */
#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

// In the order of the table; the login page picks its header by the prompt state in this order.
enum class ModAccountL10nKey : std::uint8_t {
    // providerEmail is 0 and each later key is one higher, so the last key is 44 and fits the
    // uint8_t underlying type with room to spare.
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

// The account library's texts, from its own "Localizable" table.
using ModAccountL10n = BaseLocalization::LibraryTexts<ModAccountL10nKey, 45>;
// The specialisation is declared here so every user of ModAccountL10n refers to the single
// definition in the .cpp rather than the template's generic one.
template<>
const BaseLocalization::KeyedTable<ModAccountL10nKey, 45> &ModAccountL10n::table();
