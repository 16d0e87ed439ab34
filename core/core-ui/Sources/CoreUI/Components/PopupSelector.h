#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Components/SelectionOption.h>

#include <functional>
#include <optional>

class QComboBox;
class QZFormControlContainer;

// A labelled pop-up button over options, one item per option carrying the option's id. Main thread only.
class QZPopupSelector final : public QWidget
{
public:
    // Starts on `selectedID`, else the first option; an id no option carries selects nothing.
    QZPopupSelector(const QString &title, const QList<QZSelectionOption> &options,
                    const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                    const QZInputState &state = QZInputState::normal(), bool isEnabled = true);

    // Called with the id of every item the user picks, also the one already selected; never for a choice made in code.
    std::function<void(const QString &)> onChange;

    // The id of the selected item; none when nothing is selected.
    std::optional<QString> selectedID() const;
    // Selects the first item carrying `id`; none, or an id no item carries, selects nothing.
    void setSelectedID(const std::optional<QString> &id);

    // Rebuilds every item, then selects as the initializer does.
    void update(const QString &title, const QList<QZSelectionOption> &options, const std::optional<QString> &selectedID,
                const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                bool isEnabled = true);
    using QWidget::update;

    QComboBox *popup() const { return m_popup; }
    QComboBox *preferredFirstResponder() const { return m_popup; }
    QZFormControlContainer *container() const { return m_container; }

private:
    void fill(const QString &title, const QList<QZSelectionOption> &options, const std::optional<QString> &selectedID,
              bool isEnabled);

    QComboBox *m_popup;
    QZFormControlContainer *m_container;
};
