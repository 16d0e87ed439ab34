/*
 * Builds a form page header: a title over a detail text, stacked and stretched to the header's
 * width. update() fills both labels and is shared by the constructor and later callers.
 */
#include "FormPageHeaderView.h"

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZFormPageHeaderView::QZFormPageHeaderView(const QString &title, const QString &detail)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZAtomicTokens::Text text = tokens.atom().text;
    m_titleLabel = new QZTextLabel(QString(), text.style(QZTextRole::display), Qt::AlignLeading, 1);
    m_detailLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), Qt::AlignLeading, 0);
    auto *stack = new StackLayout(Qt::Vertical, this);
    // Fill stretches both labels to the header's full width, so long text wraps at that width.
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(tokens.component().form.headerSpacing));
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    update(title, detail);
}

void QZFormPageHeaderView::update(const QString &title, const QString &detail)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(detail);
    // Only the detail hides when empty; an empty title keeps its label.
    m_detailLabel->setHidden(detail.isEmpty());
    // The accessible name is composed from both texts, so it changes with every update.
    setAccessibleName(QZAccessibility::composedLabel({title, detail}));
}
