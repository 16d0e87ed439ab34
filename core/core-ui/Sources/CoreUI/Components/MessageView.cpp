/*
 * Stacks a title label over a detail label, aligned leading or centred, with spacing and line
 * limits taken from the message tokens. update stores the texts as passed and derives the shown
 * text, which also gives the accessible name of this grouping element.
 */
#include "MessageView.h"

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZMessageView::QZMessageView(QZMessageAlignment alignment, QWidget *parent)
    : QWidget(parent)
    , m_alignment(alignment)
{
    const QZAtomicTokens::Message message = QZUIDesign::current().atom().message;
    const Qt::Alignment textAlignment = alignment == QZMessageAlignment::center ? Qt::AlignHCenter : Qt::AlignLeading;
    m_titleLabel = new QZTextLabel(QString(), message.title, textAlignment, message.titleMaximumNumberOfLines);
    m_detailLabel = new QZTextLabel(QString(), message.detail, textAlignment, message.detailMaximumNumberOfLines);
    QZAccessibility::setRole(this, QAccessible::Grouping);
    auto *stack = new StackLayout(Qt::Vertical, this);
    stack->setStackAlignment(alignment == QZMessageAlignment::center ? StackLayout::Alignment::center
                                                                     : StackLayout::Alignment::leading);
    stack->setSpacing(qRound(message.contentSpacing));
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    // Starts empty, so both labels begin hidden.
    update(QString(), std::nullopt);
}

void QZMessageView::update(const QString &title, const std::optional<QString> &detail)
{
    m_title = title;
    m_detail = detail;
    // Example: detail "  Saved\n" is stored as passed but shown as "Saved"; a detail of only
    // spaces hides the label.
    const QString shownDetail = detail.value_or(QString()).trimmed();
    m_titleLabel->setText(title);
    m_titleLabel->setHidden(title.isEmpty());
    m_detailLabel->setText(shownDetail);
    m_detailLabel->setHidden(shownDetail.isEmpty());
    // Title "Error" and detail "Try again" give the name "Error. Try again"; empty parts are left
    // out.
    setAccessibleName(QZAccessibility::composedLabel({title, shownDetail}));
}
