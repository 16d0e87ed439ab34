#pragma once

#include <ModFeedback/ModFeedbackModels.h>

#include <QList>
#include <QString>

// One entry of a thread's conversation as the feedback page shows it: who wrote it, when (exactly as the backend
// wrote the time) and what.
struct ModFeedbackConversationItem
{
    QString author;
    QString time;
    QString content;

    bool operator==(const ModFeedbackConversationItem &) const = default;
};

namespace ModFeedbackConversation {

// The thread's messages in order, each under the support team's or the user's name; a thread without messages gives
// its own text and then the support reply, when they are not empty. The first item is the thread's question.
QList<ModFeedbackConversationItem> items(const ModFeedbackDetail &detail);

// Author, time and content without the empty ones, joined by ". ".
QString accessibilityText(const ModFeedbackConversationItem &item);

} // namespace ModFeedbackConversation
