#pragma once

#include <QToolButton>

#include <functional>
#include <optional>

class QZTextLabel;

// Kept inside the kit: a titled disclosure triangle that points right while collapsed and down while expanded.
class QZNativeDisclosureButton final : public QToolButton
{
public:
    QZNativeDisclosureButton(const QString &title, bool isExpanded, bool isEnabled);
};

// A disclosure triangle with its title and an optional helper line under it. Main thread only.
class QZDisclosureRow final : public QWidget
{
public:
    QZDisclosureRow(const QString &title, bool isExpanded, const std::optional<QString> &helper, bool isEnabled = true);

    // Called with the new state on every click of the user; never for a state set in code.
    std::function<void(bool)> onChange;

    bool isExpanded() const;
    void setExpanded(bool expanded);
    // No expanded state leaves the current one.
    void update(const QString &title, const std::optional<QString> &helper, std::optional<bool> isExpanded,
                bool isEnabled = true);
    using QWidget::update;

    QZNativeDisclosureButton *disclosure() const { return m_disclosure; }
    QZNativeDisclosureButton *preferredFirstResponder() const { return m_disclosure; }
    QZTextLabel *detailLabel() const { return m_detailLabel; }

private:
    QZNativeDisclosureButton *m_disclosure;
    QZTextLabel *m_detailLabel;
};
