#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>

#include <functional>
#include <optional>

class QLineEdit;
class QZFormControlContainer;
class QZOneTimeCodeBackingField;
class QZOneTimeCodeSlotView;

// The characters a one-time code input accepts.
enum class QZCodeCharacterPolicy { asciiDigits, asciiUppercaseLetters };

// The characters of `text` that `policy` accepts, small letters made capitals for the letter policy, at most `limit` of
// them; everything else is dropped.
QString qzNormalizedCodeCharacters(const QString &text, QZCodeCharacterPolicy policy, int limit);

// The kit's entry for short verification codes: a row of boxes, one character each, over an invisible field that takes
// the keyboard (typing, deleting, pasting, selecting) while the boxes show its text, caret and selection. Input is
// filtered to the policy's characters and cut to `digitCount`. Main thread only.
class QZOneTimeCodeInputView final : public QWidget
{
public:
    // `digitCount` is at least 1.
    QZOneTimeCodeInputView(const QString &title, const QString &value, int digitCount,
                           QZCodeCharacterPolicy characterPolicy, const std::optional<QString> &placeholder,
                           const std::optional<QString> &helper, const QZInputState &state = QZInputState::normal(),
                           bool isEnabled = true, QWidget *trailingAccessory = nullptr);
    ~QZOneTimeCodeInputView() override;

    // Called with the filtered code when the user changes it.
    std::function<void(const QString &)> onChange;
    // Called with the code, complete or not, when the user presses Return.
    std::function<void(const QString &)> onSubmit;

    QString stringValue() const { return m_currentValue; }
    // Stores the filtered code without calling onChange.
    void setStringValue(const QString &value);
    bool isComplete() const { return m_currentValue.size() == m_digitCount; }
    int digitCount() const { return m_digitCount; }
    bool isEditing() const { return m_isEditing; }
    const QZInputState &inputState() const { return m_inputState; }

    QLineEdit *preferredFirstResponder() const;
    QLineEdit *backingField() const;
    const QList<QZOneTimeCodeSlotView *> &slotViews() const { return m_slotViews; }
    QZFormControlContainer *container() const { return m_container; }

    // A placeholder of none keeps the accessible prompt given before; the placeholder is never drawn.
    void update(const QString &title, const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                const QZInputState &state = QZInputState::normal(), bool isEnabled = true);
    using QWidget::update;

    // While editing, selects the whole code.
    void selectAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setValue(const QString &text, bool notifyChange);
    void editingBegan();
    void editingEnded();
    void updateSelection(qreal locationX, bool selectsAll);
    void updateSlotAppearance();
    void applyAccessibility(const QString &title, const std::optional<QString> &helper);

    int m_digitCount;
    QZCodeCharacterPolicy m_characterPolicy;
    QZOneTimeCodeBackingField *m_backingField;
    QList<QZOneTimeCodeSlotView *> m_slotViews;
    QZFormControlContainer *m_container;
    std::optional<QString> m_accessibilityPrompt;
    QString m_currentValue;
    QZInputState m_inputState;
    bool m_isEditing = false;
};
