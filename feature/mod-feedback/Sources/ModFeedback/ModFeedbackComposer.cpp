/*
 * Derives the state of the compose and reply panels from the draft text and the selection, and
 * keeps one reply draft per thread id. Lengths are measured with
 * ModFeedbackValidation::characterCount rather than QString's length. The drafts map holds only
 * non-empty text.
 */
#include "ModFeedbackComposer.h"

#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackValidation.h>

#include <algorithm>

namespace ModFeedbackComposer {

// For example, 12 characters against a limit of 10 gives the counter text formatted with 12 and
// 10, flagged as over the limit.
Counter counter(const QString &text, std::int64_t limit)
{
    const std::int64_t count = ModFeedbackValidation::characterCount(text);
    return {ModFeedbackL10n::format(ModFeedbackL10n::Key::characterCount, {count, limit}), count > limit};
}

// A count exactly at the limit passes; whitespace-only text never does, even though it counts
// toward the limit.
bool canSend(const QString &text, std::int64_t limit)
{
    return ModFeedbackValidation::characterCount(text) <= limit && !text.trimmed().isEmpty();
}

// All of these must hold: a selected detail and a selected id, the detail being the selected
// thread (a detail left over from the previous selection fails), the thread allowing replies, and
// the detail being authoritative.
bool canReply(const std::optional<ModFeedbackDetail> &selectedDetail, std::optional<std::int64_t> selectedID,
              bool detailIsAuthoritative)
{
    return selectedDetail && selectedID && selectedDetail->id == *selectedID && selectedDetail->canReply()
           && detailIsAuthoritative;
}

// When replying is not possible, the placeholder switches to the closed text, and sending is off
// whatever the text.
ReplyState replyState(const QString &text, bool canReply)
{
    const std::int64_t limit = ModFeedbackValidation::replyLimit;
    return {
        counter(text, limit),
        ModFeedbackL10n::resolve(canReply ? ModFeedbackL10n::Key::replyPlaceholder : ModFeedbackL10n::Key::replyClosed),
        canReply, canReply && canSend(text, limit)};
}

} // namespace ModFeedbackComposer

// Without a selection the edit is dropped, and clearing the field removes the draft, so the map
// holds only non-empty text.
void ModFeedbackReplyDrafts::edit(std::optional<std::int64_t> selectedID, const QString &text)
{
    if (!selectedID)
        return;
    if (text.isEmpty())
        m_drafts.remove(*selectedID);
    else
        m_drafts.insert(*selectedID, text);
}

QString ModFeedbackReplyDrafts::draft(std::optional<std::int64_t> id) const
{
    // No id, or an id without a draft, gives an empty string.
    return id ? m_drafts.value(*id) : QString();
}

bool ModFeedbackReplyDrafts::holdsUnsentText(const QString &fieldText) const
{
    // Whitespace-only drafts count as empty; the field is checked as well, for example when no
    // thread was selected and edit() dropped the text.
    const bool draftHoldsText = std::any_of(m_drafts.cbegin(), m_drafts.cend(),
                                            [](const QString &draft) { return !draft.trimmed().isEmpty(); });
    return draftHoldsText || !fieldText.trimmed().isEmpty();
}
