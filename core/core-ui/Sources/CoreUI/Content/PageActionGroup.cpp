#include "PageActionGroup.h"

#include <QHBoxLayout>

#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZPageActionGroup::QZPageActionGroup(Qt::Alignment alignment, std::optional<qreal> spacing)
    : m_alignment(alignment & Qt::AlignHorizontal_Mask)
{
    m_stack = new StackLayout(Qt::Vertical, this);
    m_stack->setStackAlignment(StackLayout::Alignment::fill);
    m_stack->setSpacing(qRound(spacing.value_or(QZUIDesign::current().atom().layout.compact)));
}

void QZPageActionGroup::addAction(QWidget *view, bool fillsWidth)
{
    if (fillsWidth) {
        m_stack->addWidget(view);
        return;
    }
    // The stack spans every child across the column, so a child of its own width stands in a full-width holder.
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(view, 0, m_alignment);
    m_stack->addWidget(holder);
}
