#pragma once

#include <ModFeedback/ModFeedbackModels.h>

#include <QWidget>

#include <functional>

class QVBoxLayout;
class QZDisclosureRow;
class QZStatusBadge;
class QZTextLabel;
struct ModFeedbackConversationItem;

namespace ModFeedbackThreadPanels {
class QuestionSurface;
}

// One thread of the feedback history: its question with the author, time and status badge, and under it, while the
// thread is expanded, the conversation. The disclosure is the thread's one Tab stop; a click anywhere on the question
// toggles the thread and puts the keys on the disclosure. Changed in place, never built anew, so the disclosure the
// user pressed keeps the keys. Main thread only.
class ModFeedbackThreadPanel final : public QWidget
{
public:
    // `onToggle` gets the state the user asks for.
    explicit ModFeedbackThreadPanel(std::function<void(bool expanded)> onToggle);

    // Shows `thread`, expanded or not; false, changing nothing, for a thread without anything to show.
    bool showThread(const ModFeedbackDetail &thread, bool isExpanded);
    // Moves `conversation` under the question and shows it.
    void holdConversation(QWidget *conversation);
    bool holdsConversation(const QWidget *conversation) const;

    QZDisclosureRow *disclosure() const { return m_disclosure; }

private:
    std::function<void(bool)> m_onToggle;
    ModFeedbackThreadPanels::QuestionSurface *m_surface;
    QZDisclosureRow *m_disclosure;
    QZStatusBadge *m_badge;
    QZTextLabel *m_question;
    QWidget *m_column;
    QVBoxLayout *m_columnStack;
};

// The rows of the feedback page's conversation, built anew for each thread shown.
namespace ModFeedbackThreadPanels {

// A column of views without margins on `owner`, named `identifier` when one is given.
QVBoxLayout *verticalStack(QWidget *owner, const QString &identifier, qreal spacing);
QWidget *conversationRow(const ModFeedbackConversationItem &item);

} // namespace ModFeedbackThreadPanels
