#include "ActionFooterView.h"

#include <QAbstractButton>

#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Design/LiveDesign.h>

QZActionFooterView::QZActionFooterView(QList<QAbstractButton *> buttons, QWidget *leadingView, QWidget *parent)
    : QWidget(parent)
    , m_buttons(std::move(buttons))
{
    auto *row = new CorvaneCoreUI::StackLayout(Qt::Horizontal, this);
    row->setStackAlignment(CorvaneCoreUI::StackLayout::Alignment::center);
    row->setSpacing(int(QZUIDesign::current().component().actionFooterSpacing));
    if (leadingView)
        row->addWidget(leadingView);
    // The stretch only pushes the buttons to the trailing end: with nothing before it, a footer no wider than its
    // buttons starts with its first button, level with the views above it.
    row->addStretch(1, leadingView ? -1 : 0);
    for (QAbstractButton *button : m_buttons)
        row->addWidget(button);
}
