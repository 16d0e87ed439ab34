/*
 * Builds a labelled single-line text control: one line edit, or for a secure kind a password field
 * and a plain field stacked in one grid cell, the plain one shown in its place when revealed, with
 * an eye button to switch. Edits, submits and focus loss copy the source field's text to the other
 * field. An event filter on the fields tracks focus to set the editing flag, which together with
 * the input state drives the chrome through updateAppearance.
 */
#include "TextInputView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/IconButton.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Symbols/SymbolTable.h>
#include <CoreUI/UIL10n.h>

namespace {

using SelectionRange = QZTextInputView::SelectionRange;

// The selection of a field that has the focus: the selected text, else the caret.
SelectionRange currentSelection(const QLineEdit *field)
{
    if (field->hasSelectedText())
        return {field->selectionStart(), field->selectionLength()};
    return {field->cursorPosition(), 0};
}

// The recorded selection brought inside a text of `length` units; none, or no start, puts the caret at the end.
SelectionRange clamped(const std::optional<SelectionRange> &recorded, qsizetype length)
{
    // A recorded location 5 and length 4 on a text of 6 units gives location 5, length 1; no
    // record gives location 6, length 0.
    if (!recorded || recorded->location < 0)
        return {length, 0};
    const qsizetype location = std::min(length, recorded->location);
    return {location, std::min(length - location, recorded->length)};
}

QLineEdit *makeField(const QString &objectName, const QZUIDesignTokens &tokens)
{
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    QZNativeControlStyle::prepareBorderlessTextControl(field);
    QZUIDesign::bindResolvedFont(field, tokens.atom().text.style(QZTextRole::body).font);
    return field;
}

} // namespace

QZTextInputView::QZTextInputView(const QString &title, const QString &value, const std::optional<QString> &placeholder,
                                 QZTextInputKind kind, const std::optional<QString> &helper, const QZInputState &state,
                                 bool isEnabled, QZControlChromeStyle chromeStyle, QWidget *trailingAccessory)
    : m_inputState(state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const int minimumWidth = int(tokens.component().formControl.minimumTextWidth);
    QWidget *content = nullptr;
    m_textField = makeField(QStringLiteral("QZTextInputView.Field"), tokens);
    // Any kind other than plain gets the secure layout.
    if (kind == QZTextInputKind::plain) {
        m_textField->setMinimumWidth(minimumWidth);
        content = m_textField;
    } else {
        m_textField->setEchoMode(QLineEdit::Password);
        m_revealedTextField = makeField(QStringLiteral("QZTextInputView.RevealedField"), tokens);
        m_revealedTextField->hide();
        auto *host = new QWidget;
        auto *stacked = new QGridLayout(host);
        stacked->setContentsMargins(0, 0, 0, 0);
        // Both fields share cell 0,0, so showing one and hiding the other swaps them in place.
        stacked->addWidget(m_textField, 0, 0);
        stacked->addWidget(m_revealedTextField, 0, 0);
        host->setMinimumWidth(minimumWidth);
        m_revealButton = new QZIconButton(QZSymbolName(u"eye"), QZUIL10n::resolve(QZUIL10n::Key::showPassword),
                                          QZButtonRole::tertiary, QZIconButtonSize::compact, QZIconButtonChrome::plain);
        m_revealButton->setObjectName(QStringLiteral("QZTextInputView.RevealButton"));
        // As a password manager's eye: a click away, never a Tab stop between a password and its confirmation, where
        // the keys typed next would press it instead of reaching the next field.
        m_revealButton->setFocusPolicy(Qt::NoFocus);
        content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(tokens.atom().layout.tight));
        // The fields take the row's extra width; the eye button keeps its size.
        row->addWidget(host, 1, Qt::AlignVCenter);
        row->addWidget(m_revealButton, 0, Qt::AlignVCenter);
    }
    // Both fields get the initial text, placeholder and enabled state, so either can be shown.
    for (QLineEdit *field : fields()) {
        field->setText(value);
        field->setPlaceholderText(placeholder.value_or(QString()));
        field->setEnabled(isEnabled);
    }
    m_chrome = QZControlChromeView::singleLine(content, state, chromeStyle, tokens.atom().layout.compact);

    QWidget *control = m_chrome;
    if (trailingAccessory) {
        control = new QWidget;
        auto *row = new QHBoxLayout(control);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(tokens.component().formControl.controlSpacing));
        row->addWidget(m_chrome, 1, Qt::AlignVCenter);
        row->addWidget(trailingAccessory, 0, Qt::AlignVCenter);
    }
    m_container = new QZFormControlContainer(title, control, helper, state);

    for (QLineEdit *field : fields()) {
        field->installEventFilter(this);
        // Each connection captures its own field, so synchronising knows which one is the source.
        connect(field, &QLineEdit::textEdited, this, [this, field] { textEdited(field); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { valueSubmitted(field); });
    }
    // Runs after the placeholders are set, since an empty title falls back to the placeholder.
    applyAccessibleName(title);
    if (m_revealButton) {
        connect(m_revealButton, &QToolButton::clicked, this, &QZTextInputView::toggleSecureTextVisibility);
        m_revealButton->setEnabled(isEnabled);
    }
    updateRevealButton();
    installContainer(this, m_container);
}

QZTextInputView::~QZTextInputView()
{
    // The fields lose the focus while they go; editing ends with no one to tell.
    for (QLineEdit *field : fields())
        field->removeEventFilter(this);
}

QList<QLineEdit *> QZTextInputView::fields() const
{
    QList<QLineEdit *> all{m_textField};
    if (m_revealedTextField)
        all.append(m_revealedTextField);
    return all;
}

QLineEdit *QZTextInputView::activeField() const
{
    return m_isSecureTextRevealed && m_revealedTextField ? m_revealedTextField : m_textField;
}

QString QZTextInputView::stringValue() const
{
    return activeField()->text();
}

void QZTextInputView::setStringValue(const QString &value)
{
    for (QLineEdit *field : fields())
        field->setText(value);
    // Emptying the text hides a revealed password again, and keeps the focus on the field only
    // while editing.
    if (value.isEmpty())
        setSecureTextRevealed(false, m_isEditing);
}

Qt::InputMethodHints QZTextInputView::contentType() const
{
    return activeField()->inputMethodHints();
}

void QZTextInputView::setContentType(Qt::InputMethodHints hints)
{
    for (QLineEdit *field : fields())
        field->setInputMethodHints(hints);
}

void QZTextInputView::update(const QString &title, const std::optional<QString> &placeholder,
                             const std::optional<QString> &helper, const QZInputState &state, bool isEnabled)
{
    m_inputState = state;
    for (QLineEdit *field : fields()) {
        field->setEnabled(isEnabled);
        // A missing placeholder keeps the current one here, while the constructor clears it.
        if (placeholder)
            field->setPlaceholderText(*placeholder);
    }
    applyAccessibleName(title);
    if (m_revealButton)
        m_revealButton->setEnabled(isEnabled);
    updateRevealButton();
    m_container->update(title, helper, state);
    updateAppearance();
}

void QZTextInputView::applyAccessibleName(const QString &title)
{
    for (QLineEdit *field : fields())
        field->setAccessibleName(title.isEmpty() ? field->placeholderText() : title);
}

void QZTextInputView::toggleSecureTextVisibility()
{
    // A click moves the focus to the newly shown field so typing can continue.
    setSecureTextRevealed(!m_isSecureTextRevealed, true);
}

void QZTextInputView::setSecureTextRevealed(bool revealed, bool restoresFocus)
{
    if (!m_revealedTextField)
        return;
    // Already in that state: only the button is refreshed.
    if (revealed == m_isSecureTextRevealed) {
        updateRevealButton();
        return;
    }
    QLineEdit *previous = activeField();
    const QString text = previous->text();
    // The selection comes from the field itself while it has the focus, else from the range
    // endEditing last recorded.
    const std::optional<SelectionRange> selection =
        previous->hasFocus() ? std::optional(currentSelection(previous)) : m_lastSelectionRange;
    for (QLineEdit *field : fields())
        field->setText(text);

    m_isSecureTextRevealed = revealed;
    QLineEdit *next = activeField();
    next->show();
    previous->hide();
    updateRevealButton();

    if (restoresFocus && next->isEnabled() && window()->isVisible())
        next->setFocus(Qt::OtherFocusReason);
    // Without the focus on the new field, no selection is restored and the editing flag keeps its
    // value.
    if (!restoresFocus || !next->hasFocus()) {
        updateAppearance();
        return;
    }
    const SelectionRange restored = clamped(selection, next->text().size());
    if (restored.length > 0)
        next->setSelection(int(restored.location), int(restored.length));
    else
        next->setCursorPosition(int(restored.location));
    // Set here because moving the focus during the swap can send focus events to both fields,
    // after which endEditing may have recorded the old field's selection and cleared the editing
    // flag.
    m_lastSelectionRange = restored;
    m_isEditing = true;
    updateAppearance();
}

void QZTextInputView::updateRevealButton()
{
    if (!m_revealButton)
        return;
    // The label and symbol name the action the button performs: hide while the password is
    // revealed, show otherwise.
    const QString label =
        QZUIL10n::resolve(m_isSecureTextRevealed ? QZUIL10n::Key::hidePassword : QZUIL10n::Key::showPassword);
    m_revealButton->update(m_isSecureTextRevealed ? QZSymbolName(u"eye.slash") : QZSymbolName(u"eye"), label);
    m_revealButton->setToolTip(label);
}

void QZTextInputView::synchronizeTextFields(QLineEdit *source)
{
    for (QLineEdit *field : fields()) {
        // Only a field whose text differs is set, so an unchanged field keeps its caret and
        // selection.
        if (field != source && field->text() != source->text())
            field->setText(source->text());
    }
}

bool QZTextInputView::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && fields().contains(field)) {
        if (event->type() == QEvent::FocusIn)
            beginEditing();
        else if (event->type() == QEvent::FocusOut)
            endEditing(field);
    }
    // Focus events are never consumed here; the fields handle them as usual.
    return QWidget::eventFilter(watched, event);
}

void QZTextInputView::beginEditing()
{
    m_isEditing = true;
    updateAppearance();
}

void QZTextInputView::endEditing(QLineEdit *source)
{
    // Recorded as editing ends so a later reveal toggle can bring the caret back without the
    // focus.
    m_lastSelectionRange = currentSelection(source);
    synchronizeTextFields(source);
    m_isEditing = false;
    updateAppearance();
}

void QZTextInputView::textEdited(QLineEdit *source)
{
    synchronizeTextFields(source);
    // textEdited fires only for user edits, so setStringValue does not reach onChange.
    if (onChange)
        onChange(source->text());
}

void QZTextInputView::valueSubmitted(QLineEdit *sender)
{
    synchronizeTextFields(sender);
    const QString text = sender->text();
    // A submit reports the text through onChange, then onSubmit.
    if (onChange)
        onChange(text);
    if (onSubmit)
        onSubmit(text);
}

void QZTextInputView::updateAppearance()
{
    // The editing look holds only while the active field is enabled, so disabling a focused field
    // drops it.
    m_chrome->update(m_inputState, m_isEditing && activeField()->isEnabled());
}
