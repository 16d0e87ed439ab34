/*
 * Shows one radio button per option inside a form container, and keeps the selection as an option
 * id rather than as a button. rebuild replaces every button whenever the options change and then
 * reapplies the selection. updateSelection checks each button whose option id equals the stored id
 * and unchecks the rest. Clicks arrive as option indices in valueChanged, which stores the id,
 * redraws the checks and reports to onChange.
 */
#include "RadioGroup.h"

#include <QRadioButton>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/NativeControlStyle.h>

using CorvaneCoreUI::StackLayout;

namespace {

std::optional<QString> initialSelection(const QList<QZSelectionOption> &options,
                                        const std::optional<QString> &selectedID)
{
    // A given id is kept even when no option carries it. Only an absent id falls back to the first
    // option, and with an empty list there is no selection.
    if (selectedID || options.isEmpty())
        return selectedID;
    return options.first().id;
}

} // namespace

QZRadioGroup::QZRadioGroup(const QString &title, const QList<QZSelectionOption> &options,
                           const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                           const QZInputState &state, bool isEnabled)
{
    m_optionStack = new QWidget;
    auto *stack = new StackLayout(Qt::Vertical, m_optionStack);
    stack->setStackAlignment(StackLayout::Alignment::leading);
    stack->setSpacing(qRound(QZUIDesign::current().component().formControl.radioGroupSpacing));
    m_container = new QZFormControlContainer(title, m_optionStack, helper, state);
    installContainer(this, m_container);
    rebuild(options, selectedID, isEnabled);
}

void QZRadioGroup::setSelectedID(const std::optional<QString> &id)
{
    m_selectedID = id;
    updateSelection();
}

void QZRadioGroup::update(const QString &title, const QList<QZSelectionOption> &options,
                          const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                          const QZInputState &state, bool isEnabled)
{
    rebuild(options, selectedID, isEnabled);
    m_container->update(title, helper, state);
}

void QZRadioGroup::rebuild(const QList<QZSelectionOption> &options, const std::optional<QString> &selectedID,
                           bool isEnabled)
{
    // Options are stored before the buttons are rebuilt, so the indices captured below always
    // refer to this list.
    m_options = options;
    // A button may be the sender of the click being handled, so it goes later.
    for (QRadioButton *button : std::as_const(m_buttons)) {
        m_optionStack->layout()->removeWidget(button);
        // Hidden and taken out of the layout at once, so the old button leaves the screen before
        // its deferred deletion.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    for (qsizetype index = 0; index < options.size(); ++index) {
        auto *button = new QRadioButton(options[index].title);
        QZNativeControlStyle::prepareNativeButtonControl(button);
        // The group decides which button is on: Qt's exclusivity could never turn them all off.
        button->setAutoExclusive(false);
        button->setEnabled(isEnabled);
        button->setAccessibleName(options[index].title);
        // The index is captured by value. It stays valid because each rebuild replaces all buttons
        // together with m_options.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, index] { valueChanged(int(index)); });
        m_optionStack->layout()->addWidget(button);
        m_buttons.append(button);
    }
    m_selectedID = initialSelection(options, selectedID);
    updateSelection();
}

void QZRadioGroup::updateSelection()
{
    // Bounded by both lists, which are the same length after each rebuild.
    for (qsizetype index = 0; index < qMin(m_buttons.size(), m_options.size()); ++index)
        m_buttons[index]->setChecked(m_selectedID && *m_selectedID == m_options[index].id);
}

void QZRadioGroup::valueChanged(int index)
{
    // An index outside the current options is ignored, leaving the selection and onChange
    // untouched.
    if (index < 0 || index >= m_options.size())
        return;
    const QString id = m_options[index].id;
    m_selectedID = id;
    updateSelection();
    // The closure is copied first, so replacing onChange during the call leaves the running copy
    // intact.
    if (const std::function<void(const QString &)> change = onChange)
        change(id);
}
