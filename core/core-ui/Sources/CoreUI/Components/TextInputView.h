#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>
#include <CoreUI/Style/ControlChromeView.h>

#include <functional>
#include <optional>

class QLineEdit;
class QZFormControlContainer;
class QZIconButton;

// How a text input shows its text.
enum class QZTextInputKind { plain, secure };

// The kit's labelled single-line text entry inside the input chrome. A secure input holds a second, plain field and an
// eye button that switches between hidden and revealed text, keeping text, selection and focus. Editing begins when a
// field takes the keyboard focus and ends when it loses it. Main thread only.
class QZTextInputView final : public QWidget
{
public:
    // A selection as the input records it: a start and a length in UTF-16 units; a start of −1 is none.
    struct SelectionRange
    {
        qsizetype location = -1;
        qsizetype length = 0;
        bool operator==(const SelectionRange &) const = default;
    };

    QZTextInputView(const QString &title, const QString &value, const std::optional<QString> &placeholder,
                    QZTextInputKind kind, const std::optional<QString> &helper,
                    const QZInputState &state = QZInputState::normal(), bool isEnabled = true,
                    QZControlChromeStyle chromeStyle = QZControlChromeStyle::filled,
                    QWidget *trailingAccessory = nullptr);
    ~QZTextInputView() override;

    // Called with the text after each edit by the user and on submit; never for text set in code.
    std::function<void(const QString &)> onChange;
    // Called with the text when the user presses Return, after onChange.
    std::function<void(const QString &)> onSubmit;

    QString stringValue() const;
    // Sets the text of every field without calling onChange; an empty text hides a revealed secure text again.
    void setStringValue(const QString &value);

    // The kind of text the fields hold, as input method hints given to every field.
    Qt::InputMethodHints contentType() const;
    void setContentType(Qt::InputMethodHints hints);

    // The field that shows the text now; the one to focus.
    QLineEdit *preferredFirstResponder() const { return activeField(); }

    bool isEditing() const { return m_isEditing; }
    bool isSecureTextRevealed() const { return m_isSecureTextRevealed; }
    const QZInputState &inputState() const { return m_inputState; }
    std::optional<SelectionRange> lastSelectionRange() const { return m_lastSelectionRange; }

    QLineEdit *textField() const { return m_textField; }
    QLineEdit *revealedTextField() const { return m_revealedTextField; }
    QZIconButton *revealButton() const { return m_revealButton; }
    QZControlChromeView *chrome() const { return m_chrome; }
    QZFormControlContainer *container() const { return m_container; }

    // A placeholder of none keeps the one shown before.
    void update(const QString &title, const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                const QZInputState &state = QZInputState::normal(), bool isEnabled = true);
    using QWidget::update;

    // The reveal button's action: switches to the other state and gives the shown field the focus back.
    void toggleSecureTextVisibility();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> fields() const;
    QLineEdit *activeField() const;
    void setSecureTextRevealed(bool revealed, bool restoresFocus);
    void updateRevealButton();
    void synchronizeTextFields(QLineEdit *source);
    void beginEditing();
    void endEditing(QLineEdit *source);
    void textEdited(QLineEdit *source);
    void valueSubmitted(QLineEdit *sender);
    void updateAppearance();
    void applyAccessibleName(const QString &title);

    QLineEdit *m_textField;
    QLineEdit *m_revealedTextField = nullptr;
    QZIconButton *m_revealButton = nullptr;
    QZControlChromeView *m_chrome;
    QZFormControlContainer *m_container;
    QZInputState m_inputState;
    bool m_isSecureTextRevealed = false;
    std::optional<SelectionRange> m_lastSelectionRange;
    bool m_isEditing = false;
};
