#pragma once

#include <QWidget>

#include <functional>

class QZButton;
class QZTextLabel;

// A title, a value cut in the middle when long, and a button that puts the value on the clipboard. It shows no
// confirmation of its own: feedback is the owner's, through `onCopy`. Main thread only.
class QZCopyableValueRow final : public QWidget
{
public:
    QZCopyableValueRow(const QString &title, const QString &value, const QString &copyTitle);

    // Called with the value after it reached the clipboard.
    std::function<void(const QString &)> onCopy;

    // An empty value cannot be copied.
    void update(const QString &title, const QString &value, const QString &copyTitle);
    using QWidget::update;

    const QString &value() const { return m_value; }
    QZTextLabel *titleLabel() const { return m_titleLabel; }
    QZTextLabel *valueLabel() const { return m_valueLabel; }
    QZButton *copyButton() const { return m_copyButton; }

private:
    void copyValue();

    QZTextLabel *m_titleLabel;
    QZTextLabel *m_valueLabel;
    QZButton *m_copyButton;
    QString m_value;
};
