#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Components/SelectionOption.h>

#include <functional>
#include <optional>

class QRadioButton;
class QZFormControlContainer;

// A labelled column of radio buttons, one per option. The group keeps the selected id even when no option carries
// it (then no button is on). Main thread only.
class QZRadioGroup final : public QWidget
{
public:
    // No selected id selects the first option.
    QZRadioGroup(const QString &title, const QList<QZSelectionOption> &options,
                 const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                 const QZInputState &state = QZInputState::normal(), bool isEnabled = true);

    // Called with the option's id on every click of the user, also on the option already selected; never for a
    // selection made in code.
    std::function<void(const QString &)> onChange;

    std::optional<QString> selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QString> &id);
    // Rebuilds every button, then selects as the initializer does.
    void update(const QString &title, const QList<QZSelectionOption> &options, const std::optional<QString> &selectedID,
                const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                bool isEnabled = true);
    using QWidget::update;

    const QList<QZSelectionOption> &options() const { return m_options; }
    const QList<QRadioButton *> &buttons() const { return m_buttons; }
    QZFormControlContainer *container() const { return m_container; }

private:
    void rebuild(const QList<QZSelectionOption> &options, const std::optional<QString> &selectedID, bool isEnabled);
    void updateSelection();
    void valueChanged(int index);

    std::optional<QString> m_selectedID;
    QList<QZSelectionOption> m_options;
    QWidget *m_optionStack;
    QZFormControlContainer *m_container;
    QList<QRadioButton *> m_buttons;
};
