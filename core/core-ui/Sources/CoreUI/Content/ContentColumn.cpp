/*
 * Builds a bare widget holding the given views in order in one vertical stack, with the spacing
 * rounded to whole pixels and the given cross-axis alignment.
 */
#include "ContentColumn.h"

#include <QWidget>

QWidget *makeContentColumn(std::initializer_list<QWidget *> views, qreal spacing,
                           CorvaneCoreUI::StackLayout::Alignment alignment)
{
    auto *column = new QWidget;
    auto *stack = new CorvaneCoreUI::StackLayout(Qt::Vertical, column);
    stack->setStackAlignment(alignment);
    stack->setSpacing(qRound(spacing));
    for (QWidget *view : views)
        stack->addWidget(view);
    return column;
}
