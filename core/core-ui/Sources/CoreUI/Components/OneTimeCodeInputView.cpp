/*
 * Builds a one-time code entry from a row of slot views with a line edit that draws nothing laid
 * over them. Typing, paste and return reach that backing field, and setValue normalizes its text
 * to the allowed characters and length and keeps it in m_currentValue. updateSlotAppearance then
 * draws each slot from that value, the field's selection or caret, and the editing flag. Focus
 * events seen through an event filter set that flag, and clicks on the field become a one-slot
 * selection or a caret through updateSelection. Title, helper and error are shown by a form
 * control container installed as the view's only child.
 */
#include "OneTimeCodeInputView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/OneTimeCodeBackingField.h>
#include <CoreUI/Components/OneTimeCodeSlotView.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

namespace {

// Letters of either case pass the letter policy; uppercasing happens afterwards in
// qzNormalizedCodeCharacters.
bool accepted(char16_t unit, QZCodeCharacterPolicy policy)
{
    if (policy == QZCodeCharacterPolicy::asciiDigits)
        return unit >= u'0' && unit <= u'9';
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

} // namespace

QString qzNormalizedCodeCharacters(const QString &text, QZCodeCharacterPolicy policy, int limit)
{
    QString code;
    // Every accepted character is ASCII, so walking UTF-16 units never splits one; other scalars are dropped whole.
    for (const QChar character : text) {
        // Stops once limit characters are kept; e.g. "a1-b2c" with the uppercase letters policy
        // and limit 2 gives "AB", and a limit of zero or less gives an empty code.
        if (code.size() >= limit)
            break;
        const char16_t unit = character.unicode();
        if (accepted(unit, policy))
            code.append(policy == QZCodeCharacterPolicy::asciiUppercaseLetters ? character.toUpper() : character);
    }
    return code;
}

QZOneTimeCodeInputView::QZOneTimeCodeInputView(const QString &title, const QString &value, int digitCount,
                                               QZCodeCharacterPolicy characterPolicy,
                                               const std::optional<QString> &placeholder,
                                               const std::optional<QString> &helper, const QZInputState &state,
                                               bool isEnabled, QWidget *trailingAccessory)
    : m_digitCount(digitCount)
    , m_characterPolicy(characterPolicy)
    , m_accessibilityPrompt(placeholder)
    , m_inputState(state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::OneTimeCodeInput &metrics = tokens.component().oneTimeCodeInput;

    auto *row = new QWidget;
    auto *slots = new QHBoxLayout(row);
    slots->setContentsMargins(0, 0, 0, 0);
    slots->setSpacing(int(metrics.slotSpacing));
    // One slot per digit, each named with its index.
    for (int i = 0; i < digitCount; ++i) {
        auto *slot = new QZOneTimeCodeSlotView;
        slot->setObjectName(QStringLiteral("CoreOneTimeCodeInput.Slot.%1").arg(i));
        slots->addWidget(slot);
        m_slotViews.append(slot);
    }
    // The row keeps its natural size so the slots never stretch.
    row->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_backingField = new QZOneTimeCodeBackingField;
    auto *host = new QWidget;
    auto *stacked = new QGridLayout(host);
    stacked->setContentsMargins(0, 0, 0, 0);
    // Row and field share cell (0,0), so the field lies over the slots and takes clicks and keys
    // while drawing nothing; the stretch on the empty column keeps that cell at the row's width.
    stacked->addWidget(row, 0, 0);
    stacked->addWidget(m_backingField, 0, 0);
    stacked->setColumnStretch(1, 1);

    QWidget *control = host;
    // With an accessory, the slots and the accessory sit in a row whose trailing stretch keeps
    // both at the leading edge.
    if (trailingAccessory) {
        control = new QWidget;
        auto *withAccessory = new QHBoxLayout(control);
        withAccessory->setContentsMargins(0, 0, 0, 0);
        withAccessory->setSpacing(int(tokens.component().formControl.controlSpacing));
        withAccessory->addWidget(host);
        withAccessory->addWidget(trailingAccessory, 0, Qt::AlignVCenter);
        withAccessory->addStretch();
    }
    m_container = new QZFormControlContainer(title, control, helper, state);

    m_backingField->setObjectName(QStringLiteral("CoreOneTimeCodeInput.Editor"));
    m_backingField->setEnabled(isEnabled);
    QZUIDesign::bindResolvedFont(m_backingField, tokens.atom().text.style(QZTextRole::title).font);
    // Only user edits notify; the programmatic setText in setValue does not emit textEdited.
    connect(m_backingField, &QLineEdit::textEdited, this, [this](const QString &text) { setValue(text, true); });
    // Return first commits the field's text through normalization, so the submit callback gets the
    // normalized value.
    connect(m_backingField, &QLineEdit::returnPressed, this, [this] {
        setValue(m_backingField->text(), true);
        if (onSubmit)
            onSubmit(m_currentValue);
    });
    // Selection and caret moves redraw the slots, which are the only display of them.
    connect(m_backingField, &QLineEdit::selectionChanged, this, &QZOneTimeCodeInputView::updateSlotAppearance);
    connect(m_backingField, &QLineEdit::cursorPositionChanged, this, &QZOneTimeCodeInputView::updateSlotAppearance);
    // Weak pointers keep the field's callbacks from reaching a destroyed view.
    m_backingField->onEditingBegan = [view = QPointer(this)] {
        if (view)
            view->editingBegan();
    };
    m_backingField->onMouseSelection = [view = QPointer(this)](qreal x, bool multiple) {
        if (view)
            view->updateSelection(x, multiple);
    };
    m_backingField->installEventFilter(this);
    // Digit codes ask input methods for a digit keyboard; letter codes leave the hints alone.
    if (characterPolicy == QZCodeCharacterPolicy::asciiDigits)
        m_backingField->setInputMethodHints(Qt::ImhDigitsOnly);

    installContainer(this, m_container);
    // The initial value is normalized and shown without a change notification.
    setValue(value, false);
    applyAccessibility(title, helper);
    QZUIDesign::onRestyle(this, [this] { updateSlotAppearance(); });
}

QZOneTimeCodeInputView::~QZOneTimeCodeInputView()
{
    // The field is deleted later by QWidget's destructor, so its filter, callbacks and connections
    // are removed first and nothing it sends while going away, such as a focus-out, reaches this
    // already destroyed view.
    m_backingField->removeEventFilter(this);
    m_backingField->onEditingBegan = nullptr;
    m_backingField->onMouseSelection = nullptr;
    disconnect(m_backingField, nullptr, this, nullptr);
}

QLineEdit *QZOneTimeCodeInputView::preferredFirstResponder() const
{
    return m_backingField;
}

QLineEdit *QZOneTimeCodeInputView::backingField() const
{
    return m_backingField;
}

void QZOneTimeCodeInputView::setStringValue(const QString &value)
{
    setValue(value, false);
}

void QZOneTimeCodeInputView::setValue(const QString &text, bool notifyChange)
{
    // Example with digits and six slots: typed "12a" becomes "12"; the field differs, so it is
    // reset to "12" with the caret at 2. Text that already matches is left alone so the user's
    // caret and selection survive.
    const QString normalized = qzNormalizedCodeCharacters(text, m_characterPolicy, m_digitCount);
    const QString previous = std::exchange(m_currentValue, normalized);
    if (m_backingField->text() != normalized) {
        m_backingField->setText(normalized);
        m_backingField->setCursorPosition(int(normalized.size()));
    }
    updateSlotAppearance();
    // A change is reported only for user-driven calls whose normalized value differs; typing a
    // rejected letter reports nothing.
    if (notifyChange && normalized != previous && onChange)
        onChange(normalized);
}

void QZOneTimeCodeInputView::update(const QString &title, const std::optional<QString> &placeholder,
                                    const std::optional<QString> &helper, const QZInputState &state, bool isEnabled)
{
    m_inputState = state;
    m_backingField->setEnabled(isEnabled);
    // An absent placeholder keeps the previous prompt instead of clearing it.
    if (placeholder)
        m_accessibilityPrompt = placeholder;
    applyAccessibility(title, helper);
    m_container->update(title, helper, state);
    updateSlotAppearance();
}

void QZOneTimeCodeInputView::applyAccessibility(const QString &title, const std::optional<QString> &helper)
{
    // The prompt names the field only when the title is empty.
    m_backingField->setAccessibleName(title.isEmpty() ? m_accessibilityPrompt.value_or(QString()) : title);
    m_backingField->setAccessibleDescription(helper.value_or(QString()));
}

void QZOneTimeCodeInputView::selectAll()
{
    // Outside editing the slots show no selection, so a selection would not be seen.
    if (!m_isEditing)
        return;
    m_backingField->selectAll();
    updateSlotAppearance();
}

bool QZOneTimeCodeInputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_backingField) {
        if (event->type() == QEvent::FocusIn)
            editingBegan();
        else if (event->type() == QEvent::FocusOut)
            editingEnded();
    }
    // The base result is returned, so the field still receives its focus events.
    return QWidget::eventFilter(watched, event);
}

void QZOneTimeCodeInputView::editingBegan()
{
    // Ignored without focus, as both the click path and a focus-in call this.
    if (!m_backingField->hasFocus())
        return;
    m_isEditing = true;
    updateSlotAppearance();
}

void QZOneTimeCodeInputView::editingEnded()
{
    m_isEditing = false;
    updateSlotAppearance();
}

void QZOneTimeCodeInputView::updateSelection(qreal locationX, bool selectsAll)
{
    if (!m_isEditing)
        return;
    if (selectsAll) {
        m_backingField->selectAll();
    } else {
        // The click is clamped into the field, and each slot's centre is mapped into the field's
        // own coordinates through its parent.
        const qreal x = qBound(0.0, locationX, qreal(m_backingField->width()));
        int nearest = 0;
        qreal nearestDistance = std::numeric_limits<qreal>::max();
        for (int i = 0; i < m_slotViews.size(); ++i) {
            const QWidget *slot = m_slotViews[i];
            const qreal centre =
                slot->mapTo(m_backingField->parentWidget(), slot->rect().center()).x() - m_backingField->x() + 0.5;
            const qreal distance = std::abs(centre - x);
            // The strict comparison keeps the lower index on a tie.
            if (distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        // Example: value "12" in six slots; a click nearest slot 1 selects the "2", while one
        // nearest slot 4 puts the caret after the last character, at position 2.
        if (nearest < m_currentValue.size())
            m_backingField->setSelection(nearest, 1);
        else
            m_backingField->setCursorPosition(int(m_currentValue.size()));
    }
    updateSlotAppearance();
}

void QZOneTimeCodeInputView::updateSlotAppearance()
{
    const qsizetype count = m_currentValue.size();
    const int last = m_digitCount - 1;
    std::optional<std::pair<qsizetype, qsizetype>> selection;
    if (m_isEditing) {
        // With no selected text, the caret counts as a zero-length selection at its position.
        selection =
            m_backingField->hasSelectedText()
                ? std::pair<qsizetype, qsizetype>(m_backingField->selectionStart(), m_backingField->selectionLength())
                : std::pair<qsizetype, qsizetype>(m_backingField->cursorPosition(), 0);
    }
    const bool enabled = m_backingField->isEnabled();
    for (int i = 0; i < m_slotViews.size(); ++i) {
        bool selected = false;
        bool caret = false;
        if (selection) {
            const auto [location, length] = *selection;
            // A slot is highlighted only if it is filled and lies in [location, location +
            // length); e.g. "123" with selection start 1 and length 2 highlights slots 1 and 2.
            selected = length >= 1 && i < count && location <= i && i - location < length;
            // The caret slot is clamped to the last slot, so a full four-character code with the
            // cursor at 4 marks slot 3 as focused.
            caret = length == 0 && i == std::min<qsizetype>(location, last);
        }
        QZOneTimeCodeSlotView::Appearance appearance;
        appearance.character = i < count ? QString(m_currentValue[i]) : QString();
        appearance.highlighted = selected && i < count;
        appearance.focused = selected || caret;
        // The caret is drawn only on an empty slot of an enabled field, so the clamped last slot
        // of a full code shows focus without a caret.
        appearance.showsCaret = caret && i >= count && enabled;
        appearance.enabled = enabled;
        m_slotViews[i]->apply(appearance, m_inputState);
    }
}
