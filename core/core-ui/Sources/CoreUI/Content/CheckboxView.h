#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QZTextLabel;

// A checkbox with its title and an optional helper line under it. Main thread only.
class QZCheckboxView final : public QWidget
{
public:
    QZCheckboxView(const QString &title, bool isOn, const std::optional<QString> &helper, bool isEnabled = true);

    // Called with the new state on every click of the user; never for a state set in code.
    std::function<void(bool)> onChange;

    bool isOn() const;
    void setOn(bool on);
    void update(const QString &title, const std::optional<QString> &helper, bool isEnabled = true);
    using QWidget::update;

    QCheckBox *checkbox() const { return m_checkbox; }
    QCheckBox *preferredFirstResponder() const { return m_checkbox; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QCheckBox *m_checkbox;
    QZTextLabel *m_detailLabel;
};
