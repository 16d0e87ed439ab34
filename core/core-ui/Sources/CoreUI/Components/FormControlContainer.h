#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>

#include <optional>

class QZTextLabel;

// Kept inside the kit: the frame every labelled form control shares. A title above the control and a detail line below
// it, each hidden (taking no room) while empty; the detail shows the helper text in the secondary colour, or an error's
// message in the destructive colour. Its accessible name is the title and the detail text that are not empty, joined by
// a full stop and a blank.
class QZFormControlContainer final : public QWidget
{
public:
    QZFormControlContainer(const QString &title, QWidget *control, const std::optional<QString> &helper,
                           const QZInputState &state);

    void update(const QString &title, const std::optional<QString> &helper, const QZInputState &state);
    using QWidget::update;

    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }
    QWidget *control() const { return m_control; }
    const std::optional<QString> &helper() const { return m_helper; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QWidget *m_control;
    std::optional<QString> m_helper;
};

// Makes `container` the only child of `view`, filling it.
void installContainer(QWidget *view, QZFormControlContainer *container);
