#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>

#include <functional>
#include <optional>

class QLineEdit;
class QZControlChromeView;
class QZFormControlContainer;

// A labelled search field in the single-line input chrome, with a magnifying glass and a clear button. Editing begins
// when the field takes the keyboard focus and ends when it loses it. Main thread only.
class QZSearchInputView final : public QWidget
{
public:
    QZSearchInputView(const QString &title, const QString &value, const std::optional<QString> &placeholder,
                      const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                      bool isEnabled = true);

    // Called with the text after every change by the user (typing, clearing) and again when Return is pressed.
    std::function<void(const QString &)> onChange;

    QString stringValue() const;
    // Replaces the text and calls nothing.
    void setStringValue(const QString &value);

    QLineEdit *preferredFirstResponder() const { return m_searchField; }
    QLineEdit *searchField() const { return m_searchField; }
    QZControlChromeView *chrome() const { return m_chrome; }
    QZFormControlContainer *container() const { return m_container; }
    const QZInputState &inputState() const { return m_inputState; }

    // A placeholder of none keeps the one shown before.
    void update(const QString &title, const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                const QZInputState &state = QZInputState::normal(), bool isEnabled = true);
    using QWidget::update;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void valueChanged();
    void applyChromeState();
    void applySearchSymbol();

    QLineEdit *m_searchField;
    QZControlChromeView *m_chrome;
    QZFormControlContainer *m_container;
    QZInputState m_inputState;
    bool m_isEditing = false;
    bool m_settingValue = false;
};
