/*
 * Stacks a display-style title over a secondary body-style detail, both aligned the same way.
 * Spacing and vertical insets come from the hero-header tokens, with no horizontal inset. The
 * constructor creates the labels empty and fills them through update, which later changes reuse.
 */
#include "HeroHeaderView.h"

#include <CoreUI/Components/KitAccessibility.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZHeroHeaderView::QZHeroHeaderView(const QString &title, const QString &detail, QZHeroHeaderAlignment alignment)
    : m_alignment(alignment)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::HeroHeader metrics = tokens.component().heroHeader;
    const QZAtomicTokens::Text text = tokens.atom().text;
    // leading maps to AlignLeft and centered to AlignHCenter, and the same value goes to both
    // labels.
    const Qt::Alignment textAlignment = alignment == QZHeroHeaderAlignment::leading ? Qt::AlignLeft : Qt::AlignHCenter;
    m_titleLabel =
        new QZTextLabel(QString(), text.style(QZTextRole::display), textAlignment, metrics.titleMaximumNumberOfLines);
    m_detailLabel = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::secondary), textAlignment,
                                    metrics.detailMaximumNumberOfLines);
    QZAccessibility::setRole(this, QAccessible::Grouping);

    auto *stack = new StackLayout(Qt::Vertical, this);
    stack->setStackAlignment(StackLayout::Alignment::fill);
    stack->setSpacing(qRound(metrics.contentSpacing));
    const int inset = qRound(metrics.verticalInset);
    // Only top and bottom insets; horizontal placement is left to whatever holds the view.
    stack->setContentsMargins(0, inset, 0, inset);
    stack->addWidget(m_titleLabel);
    stack->addWidget(m_detailLabel);
    // Fills the empty labels and sets the accessible name, the same steps any later change takes.
    update(title, detail);
}

void QZHeroHeaderView::update(const QString &title, const QString &detail)
{
    m_titleLabel->setText(title);
    m_detailLabel->setText(detail);
    m_detailLabel->setHidden(detail.isEmpty());
    // Assistive technology reads the group as one label composed from the title and the detail.
    setAccessibleName(QZAccessibility::composedLabel({title, detail}));
}
