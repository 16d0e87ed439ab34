/*
 * Builds and refreshes the widgets of one feedback thread: a header with the disclosure and status
 * badge above the question text, all on a selectable surface inside an elevated content panel.
 * While the thread is expanded, the conversation widget sits below the surface in the same column.
 * The surface turns clicks into requests through the panel's toggle callback and hands key focus
 * to the disclosure. showThread updates the existing widgets in place from the thread's
 * conversation items, the first of which is the question; conversationRow builds one message row,
 * and verticalStack gives every column its zero-margin layout.
 */
#include "ModFeedbackThreadPanels.h"

#include <ModFeedback/ModFeedbackConversation.h>

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/SelectableSurfaceView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ContentPanelView.h>
#include <CoreUI/Content/DisclosureRow.h>
#include <CoreUI/Content/StatusBadge.h>
#include <CoreUI/Design/LiveDesign.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>

namespace ModFeedbackThreadPanels {

QVBoxLayout *verticalStack(QWidget *owner, const QString &identifier, qreal spacing)
{
    // An empty identifier leaves the owner's existing object name as it is.
    if (!identifier.isEmpty())
        owner->setObjectName(identifier);
    auto *stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    // The spacing is truncated toward zero, so 7.8 becomes 7.
    stack->setSpacing(int(spacing));
    return stack;
}

namespace {

QZStatusTone toneOf(std::int64_t status)
{
    // Pending threads get the warning tone and replied ones the info tone; every other status
    // code, unknown ones included, falls back to neutral.
    switch (status) {
    case ModFeedbackDetail::statusPending:
        return QZStatusTone::warning;
    case ModFeedbackDetail::statusReplied:
        return QZStatusTone::info;
    default:
        return QZStatusTone::neutral;
    }
}

QZTextLabel *label(const QString &text, const QZTextAtomStyle &style, int maximumNumberOfLines)
{
    auto *view = new QZTextLabel(text, style, Qt::AlignLeading, maximumNumberOfLines);
    // What the backend and the user wrote is shown as written, never taken for markup.
    view->setTextFormat(Qt::PlainText);
    return view;
}

} // namespace

// The question's surface takes the clicks on the thread, but the keys belong to the disclosure in it: the surface is
// no Tab stop of its own, and draws no ring, which would run across the question's text; the disclosure's own ring
// shows where the keys are.
class QuestionSurface final : public QZSelectableSurfaceView
{
public:
    explicit QuestionSurface(QWidget *keyHolder)
        : m_keyHolder(keyHolder)
    {
    }

protected:
    // Reapplied on each state change, not once, so the surface stays out of the Tab chain whatever
    // its state becomes.
    void selectableSurfaceStateDidChange(const QZSelectableSurfaceState &) override { setFocusPolicy(Qt::NoFocus); }
    // An empty path means no focus ring is drawn.
    QPainterPath focusRingPath() const override { return QPainterPath(); }
    void mousePressEvent(QMouseEvent *event) override
    {
        // The base handling runs first; only if it left focus on the surface is focus passed on,
        // with the mouse reason, to the key holder.
        QZSelectableSurfaceView::mousePressEvent(event);
        if (hasFocus())
            m_keyHolder->setFocus(Qt::MouseFocusReason);
    }

private:
    QWidget *m_keyHolder;
};

QWidget *conversationRow(const ModFeedbackConversationItem &item)
{
    // The tokens are read when the row is built, so a row keeps the design of that moment.
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Text &text = tokens.atom().text;
    auto *metadata = new QWidget;
    QVBoxLayout *metadataStack = verticalStack(metadata, QStringLiteral("ModFeedback.MessageMetadata"),
                                               tokens.component().formControl.contentSpacing);
    metadataStack->addWidget(label(item.author, text.style(QZTextRole::body), 1));
    metadataStack->addWidget(label(item.time, text.style(QZTextRole::caption, QZTextTone::secondary), 1));
    auto *row = new QWidget;
    QVBoxLayout *message = verticalStack(row, QStringLiteral("ModFeedback.MessageRow"), tokens.atom().layout.compact);
    // The form's row insets, and room above and below so that the separators between messages keep off the text.
    const QMargins insets = tokens.component().form.rowInsets.toMargins();
    // The compact spacing is added to both vertical insets: a top inset of 8 and a compact spacing
    // of 4 give 12.
    const int breathing = int(tokens.atom().layout.compact);
    message->setContentsMargins(insets.left(), insets.top() + breathing, insets.right(), insets.bottom() + breathing);
    message->addWidget(metadata);
    message->addWidget(label(item.content, text.style(QZTextRole::body), 0));
    QZAccessibility::setRole(row, QAccessible::Grouping);
    // Screen readers get one combined name for the whole message group rather than its three
    // labels.
    row->setAccessibleName(ModFeedbackConversation::accessibilityText(item));
    return row;
}

} // namespace ModFeedbackThreadPanels

ModFeedbackThreadPanel::ModFeedbackThreadPanel(std::function<void(bool expanded)> onToggle)
    : m_onToggle(std::move(onToggle))
{
    using namespace ModFeedbackThreadPanels;
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    setObjectName(QStringLiteral("ModFeedback.ThreadPanel"));
    QZAccessibility::setRole(this, QAccessible::Grouping);

    m_badge = new QZStatusBadge(QString(), QZStatusTone::neutral);
    m_badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_disclosure = new QZDisclosureRow(QString(), false, std::nullopt);
    m_disclosure->setObjectName(QStringLiteral("ModFeedback.ThreadDisclosure"));
    // The disclosure's change is passed on as the state the user asks for.
    m_disclosure->onChange = [this](bool expanded) { m_onToggle(expanded); };
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(int(atom.layout.compact));
    headerRow->addWidget(m_disclosure);
    headerRow->addStretch();
    headerRow->addWidget(m_badge, 0, Qt::AlignVCenter);

    // The key holder is the disclosure's inner control, so focus lands on the part that draws its
    // own ring.
    m_surface = new QuestionSurface(m_disclosure->disclosure());
    m_surface->setObjectName(QStringLiteral("ModFeedback.ThreadQuestionSurface"));
    // A click on the question asks for the opposite of the disclosure's current state.
    m_surface->onSelect = [this] { m_onToggle(!m_disclosure->isExpanded()); };
    m_question = label(QString(), atom.text.style(QZTextRole::body), 0);
    QVBoxLayout *questionStack = verticalStack(m_surface, QString(), atom.layout.compact);
    questionStack->addWidget(header);
    questionStack->addWidget(m_question);

    m_column = new QWidget;
    m_columnStack = verticalStack(m_column, QString(), 0);
    m_columnStack->addWidget(m_surface);
    QVBoxLayout *panelStack = verticalStack(this, QString(), 0);
    // Only the column sits in the panel; conversations later join it through m_columnStack.
    panelStack->addWidget(new QZContentPanelView({m_column}, QZContentPanelStyle::elevated));
}

bool ModFeedbackThreadPanel::showThread(const ModFeedbackDetail &thread, bool isExpanded)
{
    const QList<ModFeedbackConversationItem> items = ModFeedbackConversation::items(thread);
    // With no items the method returns early, so the previous thread's contents stay untouched.
    if (items.isEmpty())
        return false;
    const ModFeedbackConversationItem &question = items.first();
    const QString status = thread.localizedStatusText();
    // The same label, question text plus status, names both the surface and the panel.
    const QString threadLabel =
        QZAccessibility::composedLabel({ModFeedbackConversation::accessibilityText(question), status});
    m_badge->update(status, ModFeedbackThreadPanels::toneOf(thread.status));
    m_disclosure->update(question.author, question.time, isExpanded);
    m_question->setText(question.content);
    m_surface->setSelected(isExpanded);
    m_surface->setAccessibleName(threadLabel);
    setAccessibleName(threadLabel);
    return true;
}

void ModFeedbackThreadPanel::holdConversation(QWidget *conversation)
{
    // The parent check keeps a conversation from being added twice; one held by another panel is
    // reparented here by addWidget.
    if (!holdsConversation(conversation))
        m_columnStack->addWidget(conversation);
    // Shown every time, since the conversation may have been hidden while elsewhere.
    conversation->show();
}

bool ModFeedbackThreadPanel::holdsConversation(const QWidget *conversation) const
{
    // The comparison is with the column, the widget the conversation is added under, not with the
    // panel itself.
    return conversation->parentWidget() == m_column;
}
