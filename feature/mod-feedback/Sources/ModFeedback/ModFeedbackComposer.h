#pragma once

#include <ModFeedback/ModFeedbackModels.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

// What the feedback page's two text fields show and allow, worked out from their text alone: the character counter,
// whether the text may be sent, and for the reply field whether the selected thread can take a reply.
namespace ModFeedbackComposer {

// The counter under a field: the count of characters as the user sees them, untrimmed, against the limit, in the
// digits of the current language; over the limit it is shown in the destructive colour.
struct Counter
{
    QString text;
    bool isOverLimit = false;
    bool operator==(const Counter &) const = default;
};
Counter counter(const QString &text, std::int64_t limit);

// Within the limit and more than blanks.
bool canSend(const QString &text, std::int64_t limit);

// A reply needs the backend's own copy of the selected thread, and the thread must not be closed.
bool canReply(const std::optional<ModFeedbackDetail> &selectedDetail, std::optional<std::int64_t> selectedID,
              bool detailIsAuthoritative);

struct ReplyState
{
    Counter counter;
    // "reply.placeholder" while replying is possible, "reply.closed" otherwise.
    QString placeholder;
    bool isFieldEnabled = false;
    bool isButtonEnabled = false;
    bool operator==(const ReplyState &) const = default;
};
ReplyState replyState(const QString &text, bool canReply);

} // namespace ModFeedbackComposer

// The unsent reply of each thread, kept exactly as typed (blanks too) while the page lives.
class ModFeedbackReplyDrafts
{
public:
    // An edit of the reply field: kept for the selected thread, dropped when emptied; nothing without a selection.
    void edit(std::optional<std::int64_t> selectedID, const QString &text);
    // What the field shows when the thread becomes the selected one.
    QString draft(std::optional<std::int64_t> id) const;
    void remove(std::int64_t id) { m_drafts.remove(id); }
    void clear() { m_drafts.clear(); }
    // Whether some draft holds more than blanks; without one, whether the field's text does.
    bool holdsUnsentText(const QString &fieldText) const;

private:
    QHash<std::int64_t, QString> m_drafts;
};
