#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QZSwitch;
class QZTextLabel;

// A switch at the trailing end of a title and an optional helper line. An empty title hides its label. Main thread
// only.
class QZToggleView final : public QWidget
{
public:
    QZToggleView(const QString &title, bool isOn, const std::optional<QString> &helper, bool isEnabled = true);

    // Called with the new state on every switch by the user; never for a state set in code.
    std::function<void(bool)> onChange;

    bool isOn() const;
    void setOn(bool on);
    void update(const QString &title, const std::optional<QString> &helper, bool isEnabled = true);
    using QWidget::update;

    QZSwitch *toggle() const { return m_toggle; }
    QZSwitch *preferredFirstResponder() const { return m_toggle; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QZTextLabel *m_titleLabel;
    QZTextLabel *m_detailLabel;
    QZSwitch *m_toggle;
};
