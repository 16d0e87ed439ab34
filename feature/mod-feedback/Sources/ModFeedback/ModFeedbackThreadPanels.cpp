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
    if (!identifier.isEmpty())
        owner->setObjectName(identifier);
    auto *stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(spacing));
    return stack;
}

namespace {

QZStatusTone toneOf(std::int64_t status)
{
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

QWidget *threadPanel(const ModFeedbackDetail &thread, bool isSelected, QWidget *expandedConversation,
                     std::function<void(bool expanded)> onToggle)
{
    const QList<ModFeedbackConversationItem> items = ModFeedbackConversation::items(thread);
    if (items.isEmpty())
        return nullptr;
    const ModFeedbackConversationItem &question = items.first();
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const QString status = thread.localizedStatusText();
    const QString threadLabel =
        QZAccessibility::composedLabel({ModFeedbackConversation::accessibilityText(question), status});

    auto *badge = new QZStatusBadge(status, toneOf(thread.status));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *disclosure = new QZDisclosureRow(question.author, isSelected, question.time);
    disclosure->setObjectName(QStringLiteral("ModFeedback.ThreadDisclosure"));
    disclosure->onChange = onToggle;
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(int(atom.layout.compact));
    headerRow->addWidget(disclosure);
    headerRow->addStretch();
    headerRow->addWidget(badge, 0, Qt::AlignVCenter);

    auto *surface = new QZSelectableSurfaceView;
    surface->setObjectName(QStringLiteral("ModFeedback.ThreadQuestionSurface"));
    surface->setSelected(isSelected);
    surface->setAccessibleName(threadLabel);
    surface->onSelect = [onToggle, isSelected] { onToggle(!isSelected); };
    QVBoxLayout *questionStack = verticalStack(surface, QString(), atom.layout.compact);
    questionStack->addWidget(header);
    questionStack->addWidget(label(question.content, atom.text.style(QZTextRole::body), 0));

    auto *threadStack = new QWidget;
    QVBoxLayout *threadColumn = verticalStack(threadStack, QString(), 0);
    threadColumn->addWidget(surface);
    if (isSelected) {
        threadColumn->addWidget(expandedConversation);
        expandedConversation->show();
    }
    auto *panel = new QZContentPanelView({threadStack}, QZContentPanelStyle::elevated);
    panel->setObjectName(QStringLiteral("ModFeedback.ThreadPanel"));
    QZAccessibility::setRole(panel, QAccessible::Grouping);
    panel->setAccessibleName(threadLabel);
    return panel;
}

QWidget *conversationRow(const ModFeedbackConversationItem &item)
{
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
    const int breathing = int(tokens.atom().layout.compact);
    message->setContentsMargins(insets.left(), insets.top() + breathing, insets.right(), insets.bottom() + breathing);
    message->addWidget(metadata);
    message->addWidget(label(item.content, text.style(QZTextRole::body), 0));
    QZAccessibility::setRole(row, QAccessible::Grouping);
    row->setAccessibleName(ModFeedbackConversation::accessibilityText(item));
    return row;
}

} // namespace ModFeedbackThreadPanels
