#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Components/SelectionOption.h>

#include <functional>
#include <optional>

class QZFormControlContainer;
class QZNativeControlHostView;
class QZSegmentedControl;

// A labelled row of segments, one per option, of which at most one is selected. Main thread only.
class QZSegmentedSelector final : public QWidget
{
public:
    // Starts on `selectedID`, else the first option; an id no option carries selects nothing.
    QZSegmentedSelector(const QString &title, QList<QZSelectionOption> options,
                        const std::optional<QString> &selectedID, const std::optional<QString> &helper,
                        const QZInputState &state = QZInputState::normal(), bool isEnabled = true,
                        const std::optional<QString> &accessibilityLabel = std::nullopt);

    // Called with the id of the option the user selects; never for a selection made in code.
    std::function<void(const QString &)> onChange;

    // The id of the selected option; none when no segment is selected.
    std::optional<QString> selectedID() const;
    // Selects the first option carrying `id`; none, or an id no option carries, selects nothing.
    void setSelectedID(const std::optional<QString> &id);

    const QList<QZSelectionOption> &options() const { return m_options; }
    QZSegmentedControl *preferredFirstResponder() const { return m_segmented; }
    QZSegmentedControl *segmented() const { return m_segmented; }
    QZNativeControlHostView *nativeHost() const { return m_nativeHost; }
    QZFormControlContainer *container() const { return m_container; }

    void update(const QString &title, QList<QZSelectionOption> options, const std::optional<QString> &selectedID,
                const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                bool isEnabled = true, const std::optional<QString> &accessibilityLabel = std::nullopt);
    using QWidget::update;

private:
    void selectInitial(const std::optional<QString> &selectedID);
    void applyAccessibleName(const QString &title, const std::optional<QString> &accessibilityLabel);
    void valueChanged();

    QList<QZSelectionOption> m_options;
    QZSegmentedControl *m_segmented;
    QZNativeControlHostView *m_nativeHost;
    QZFormControlContainer *m_container;
};
