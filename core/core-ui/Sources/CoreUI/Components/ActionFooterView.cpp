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
    row->addStretch();
    for (QAbstractButton *button : m_buttons)
        row->addWidget(button);
}
