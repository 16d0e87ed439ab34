#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// The feedback library's texts: the closed set of keys of its "Localizable" table, resolved in the application's
// current language at each use, so that a text built after a language change is in the new language.
namespace ModFeedbackL10n {

enum class Key : std::uint8_t {
    submit,
    loadMore,
    reply,
    signIn,
    close,
    cancel,
    history,
    discard,
    keepEditing,
    diagnosticsIncluded,
    detailsPlaceholder,
    characterCount,
    discardTitle,
    discardMessage,
    replyPlaceholder,
    replyClosed,
    sectionHistory,
    sectionNew,
    historyEmpty,
    historySignInRequired,
    progressHistory,
    progressMore,
    progressSubmitting,
    progressReplying,
    progressConversation,
    standardIntroduction,
    standardWindowTitle,
    detailSelect,
    detailStatus,
    detailMe,
    detailSupport,
    detailMeAuthor,
    detailSupportAuthor,
    replySent,
    statusPending,
    statusReplied,
    statusClosed,
    statusUnknown,
    errorEmpty,
    errorTooLong,
    errorInvalidPage,
    errorLoginUnavailable,
    errorAuthenticationRequired,
    errorBackendDisabled,
    errorRequestCancelled,
    errorRequestTimedOut,
    errorNetworkUnavailable,
    errorUnexpectedFailure,
    errorInvalidResponse,
    errorSecureStorage,
};

inline constexpr int keyCount = 50;

// The dotted key string of the table.
QString rawValue(Key key);
// Exactly the raw values, compared case-sensitively; nothing for any other text.
std::optional<Key> fromRaw(const QString &raw);

QString resolve(Key key);

// One argument of a format template: a text or an integer.
using FormatArgument = std::variant<QString, std::int64_t>;
// The key's template filled with the arguments in the locale of the current language.
QString format(Key key, const QList<FormatArgument> &arguments);

} // namespace ModFeedbackL10n
