/*
 * Declares the keys of the user library's texts and the ModUserL10n alias over them. It also
 * declares the table's specialization, which ModUserL10n.cpp defines, so every file that resolves
 * a key uses that one definition.
 */
#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

// Enumerators count from zero in declaration order, and each one's value is its index into the
// table's list.
enum class ModUserL10nKey : std::uint8_t {
    accountAccess,
    retry,
    logout,
    deleteAccount,
    cancel,
    progressLoading,
    progressSigningIn,
    progressRefreshing,
    progressLoggingOut,
    progressDeletingAccount,
    statusSignedOut,
    statusLoading,
    statusSignedIn,
    statusReadyAnonymous,
    statusOffline,
    accountMasked,
    accountSignedOut,
    identitySignedIn,
    identitySignedOut,
    logoutConfirmationTitle,
    logoutConfirmationMessage,
    accountDeletionConfirmationTitle,
    accountDeletionConfirmationMessage,
    errorBackendDisabled,
    errorLoginUnavailable,
    errorAuthenticationRequired,
    errorInvalidProviderSession,
    errorInvalidResponse,
    errorSecureStorage,
    errorStoredDataInvalid,
    errorCancelled,
    errorTimedOut,
    errorNetworkUnavailable,
    errorDeletionUnsupported,
    errorUnexpectedFailure,
    errorInvalidURL,
    errorRequestFailed,
};

// The account window's and identity bar's texts, from the user library's own "Localizable" table.
using ModUserL10n = BaseLocalization::LibraryTexts<ModUserL10nKey, 37>;
// The specialization is declared here, before any use, so that a file calling resolve does not
// instantiate the primary template instead.
template<>
const BaseLocalization::KeyedTable<ModUserL10nKey, 37> &ModUserL10n::table();
