/*
 * Turns one feedback thread into the rows the page lists, and one row into its spoken text. The
 * author names are looked up in the localized texts on each call.
 */
#include "ModFeedbackConversation.h"

#include <ModFeedback/ModFeedbackL10n.h>

#include <QStringList>

namespace ModFeedbackConversation {

QList<ModFeedbackConversationItem> items(const ModFeedbackDetail &detail)
{
    const QString me = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::detailMeAuthor);
    const QString support = ModFeedbackL10n::resolve(ModFeedbackL10n::Key::detailSupportAuthor);
    QList<ModFeedbackConversationItem> conversation;
    // Once the backend sends messages, they replace the thread's own text and reply entirely. Each
    // message's admin flag alone picks the author.
    if (!detail.messages.isEmpty()) {
        for (const ModFeedbackMessage &message : detail.messages)
            conversation.append({message.isAdmin() ? support : me, message.createTime, message.content});
        return conversation;
    }
    if (!detail.content.isEmpty())
        conversation.append({me, detail.createTime, detail.content});
    if (detail.adminReply && !detail.adminReply->isEmpty())
        conversation.append(
            {support, detail.replyTime.isEmpty() ? detail.updateTime : detail.replyTime, *detail.adminReply});
    return conversation;
}

QString accessibilityText(const ModFeedbackConversationItem &item)
{
    QStringList parts{item.author, item.time, item.content};
    // QString equality treats null and empty alike, so both are dropped: author "Me", time "" and
    // content "Hi" give "Me. Hi".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(". "));
}

} // namespace ModFeedbackConversation
