/*
 * Declares the feedback library's text keys and binds them to the shared LibraryTexts template
 * with a count of 50.
 */
#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

// Stored in one byte. Each enumerator's position selects its raw key, so this order, the raw list
// and the count must change together.
enum class ModFeedbackL10nKey : std::uint8_t {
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

// The feedback library's texts, from its own "Localizable" table.
using ModFeedbackL10n = BaseLocalization::LibraryTexts<ModFeedbackL10nKey, 50>;
// Declares the table() specialization for these keys and their count, which the texts type reads
// through.
template<>
const BaseLocalization::KeyedTable<ModFeedbackL10nKey, 50> &ModFeedbackL10n::table();
