#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Style/ControlChromeView.h>

#include <functional>
#include <optional>

class QZFormControlContainer;

// A plain-text editor that tells when it gains or loses the keyboard focus.
class QZFocusReportingTextView : public QPlainTextEdit
{
public:
    explicit QZFocusReportingTextView(QWidget *parent = nullptr);

    std::function<void(bool)> onFocusChange;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// A labelled, scrolling multi-line plain-text editor in the fill input chrome, with a placeholder shown while it is
// empty. Editing is having the keyboard focus; a disabled area can't be edited but can still be focused and selected,
// and shows the focus border while it has the focus. Main thread only.
class QZEditableTextArea final : public QWidget
{
public:
    QZEditableTextArea(const QString &title, const QString &value, const std::optional<QString> &placeholder,
                       const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                       bool isEnabled = true, QZControlChromeStyle chromeStyle = QZControlChromeStyle::filled);
    ~QZEditableTextArea() override;

    // Called with the whole text after every change by the user.
    std::function<void(const QString &)> onChange;

    QString stringValue() const;
    // Replaces the text and calls nothing.
    void setStringValue(const QString &value);

    QZFocusReportingTextView *preferredFirstResponder() const { return m_textView; }
    // The editor; it scrolls its own text.
    QZFocusReportingTextView *textView() const { return m_textView; }
    QZControlChromeView *chrome() const { return m_chrome; }
    QZFormControlContainer *container() const { return m_container; }
    const QZInputState &inputState() const { return m_inputState; }
    bool isEditing() const { return m_isEditing; }

    // A placeholder of none keeps the one shown before.
    void update(const QString &title, const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                const QZInputState &state = QZInputState::normal(), bool isEnabled = true);
    using QWidget::update;

private:
    void setEnabledEditing(bool isEnabled);
    void applyAppearance();

    QZFocusReportingTextView *m_textView;
    QZControlChromeView *m_chrome;
    QZFormControlContainer *m_container;
    QZInputState m_inputState;
    bool m_isEditing = false;
    bool m_settingValue = false;
};
