/*
 * Helpers shared by the boolean choice rows: they build the helper label, show or hide it from an
 * optional text, and stack a control above it in a vertical layout set on the row view.
 */
#include "ChoiceRowParts.h"

#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

namespace QZChoiceRowParts {

QZTextLabel *makeDetailLabel()
{
    return new QZTextLabel(QString(),
                           QZUIDesign::current().atom().text.style(QZTextRole::caption, QZTextTone::secondary),
                           Qt::AlignLeading, 0);
}

void showHelper(QZTextLabel *detailLabel, const std::optional<QString> &helper)
{
    detailLabel->setText(helper.value_or(QString()));
    // An absent helper and an empty one both hide the label, so no blank line holds space under
    // the control.
    detailLabel->setHidden(helper.value_or(QString()).isEmpty());
}

void stackAboveDetail(QWidget *view, QWidget *control, QZTextLabel *detailLabel)
{
    // Passing the view installs the stack as that view's layout.
    auto *stack = new StackLayout(Qt::Vertical, view);
    stack->setStackAlignment(StackLayout::Alignment::leading);
    stack->setSpacing(qRound(QZUIDesign::current().component().formControl.contentSpacing));
    stack->addWidget(control);
    stack->addWidget(detailLabel);
}

} // namespace QZChoiceRowParts
