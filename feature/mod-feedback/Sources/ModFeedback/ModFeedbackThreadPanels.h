#pragma once

#include <ModFeedback/ModFeedbackModels.h>

#include <functional>

class QVBoxLayout;
class QWidget;
struct ModFeedbackConversationItem;

// The views the feedback page builds anew for its history and conversation: one panel per thread, one row per
// message.
namespace ModFeedbackThreadPanels {

// A column of views without margins on `owner`, named `identifier` when one is given.
QVBoxLayout *verticalStack(QWidget *owner, const QString &identifier, qreal spacing);
// None for a thread without anything to show. The thread's question with its author, time and status badge, a click
// on it or its disclosure toggling the thread; the selected thread's conversation goes under it.
QWidget *threadPanel(const ModFeedbackDetail &thread, bool isSelected, QWidget *expandedConversation,
                     std::function<void(bool expanded)> onToggle);
QWidget *conversationRow(const ModFeedbackConversationItem &item);

} // namespace ModFeedbackThreadPanels
