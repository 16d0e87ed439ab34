#pragma once

#include <BaseLocalization/LocalizedFormat.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The account window's and identity bar's texts: the closed set of keys of the library's "Localizable" table,
// resolved in the application's current language at each use.
namespace ModUserL10n {

enum class Key : std::uint8_t {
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

inline constexpr int keyCount = 37;

// The dotted key string of the table.
QString rawValue(Key key);
// Exactly the raw values, compared case-sensitively; nothing for any other text.
std::optional<Key> fromRaw(const QString &raw);

QString resolve(Key key);
// The key's template filled with one text in the locale of the current resolved language.
QString format(Key key, const QString &argument);

} // namespace ModUserL10n
