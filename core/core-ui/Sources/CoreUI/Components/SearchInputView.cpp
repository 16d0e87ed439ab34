/*
 * Builds a search field from a borderless line edit with a clear button and a leading
 * magnifying-glass action, inside filled chrome and a form control container. Text changes and
 * Return both reach onChange through valueChanged, and a flag keeps setStringValue from notifying.
 * Focus events caught by the event filter keep the editing flag and the chrome's focused look up
 * to date, and a restyle hook re-tints the search symbol.
 */
#include "SearchInputView.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/ControlChromeView.h>
#include <CoreUI/Style/NativeControlStyle.h>
#include <CoreUI/Style/RestyleHook.h>
#include <CoreUI/Symbols/SymbolTable.h>

QZSearchInputView::QZSearchInputView(const QString &title, const QString &value,
                                     const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                                     const QZInputState &state, bool isEnabled)
    : m_inputState(state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    m_searchField = new QLineEdit;
    QZNativeControlStyle::prepareBorderlessTextControl(m_searchField);
    QZUIDesign::bindResolvedFont(m_searchField, tokens.atom().text.style(QZTextRole::body).font);
    m_searchField->setClearButtonEnabled(true);
    // The action is added without an icon; applySearchSymbol gives the field's first action its
    // tinted symbol on restyle.
    m_searchField->addAction(new QAction(m_searchField), QLineEdit::LeadingPosition);
    m_chrome = QZControlChromeView::singleLine(m_searchField, state, QZControlChromeStyle::filled,
                                               tokens.atom().layout.compact);
    m_container = new QZFormControlContainer(title, m_chrome, helper, state);

    // The initial text is set before textChanged is connected, so it never reaches onChange.
    m_searchField->setText(value);
    m_searchField->setPlaceholderText(placeholder.value_or(QString()));
    m_searchField->setEnabled(isEnabled);
    // Without a title, the placeholder text (possibly empty) serves as the accessible name.
    m_searchField->setAccessibleName(title.isEmpty() ? m_searchField->placeholderText() : title);
    m_searchField->setObjectName(QStringLiteral("QZSearchInputView.Field"));
    m_searchField->setMinimumWidth(int(tokens.component().formControl.minimumTextWidth));
    m_searchField->installEventFilter(this);
    // textChanged fires for programmatic setText too, so the m_settingValue guard is what silences
    // setStringValue.
    connect(m_searchField, &QLineEdit::textChanged, this, [this] {
        if (!m_settingValue)
            valueChanged();
    });
    // Return sends the current text to onChange again, even when it has not changed.
    connect(m_searchField, &QLineEdit::returnPressed, this, &QZSearchInputView::valueChanged);
    QZUIDesign::onRestyle(m_searchField, [this] { applySearchSymbol(); });
    installContainer(this, m_container);
}

QString QZSearchInputView::stringValue() const
{
    return m_searchField->text();
}

void QZSearchInputView::setStringValue(const QString &value)
{
    m_settingValue = true;
    m_searchField->setText(value);
    m_settingValue = false;
}

void QZSearchInputView::update(const QString &title, const std::optional<QString> &placeholder,
                               const std::optional<QString> &helper, const QZInputState &state, bool isEnabled)
{
    m_inputState = state;
    m_searchField->setEnabled(isEnabled);
    // A placeholder of none keeps the one set before, and the accessible name fallback then uses
    // that kept text.
    if (placeholder)
        m_searchField->setPlaceholderText(*placeholder);
    m_searchField->setAccessibleName(title.isEmpty() ? m_searchField->placeholderText() : title);
    m_container->update(title, helper, state);
    applyChromeState();
}

bool QZSearchInputView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // FocusIn starts editing and FocusOut ends it; the event is passed on unconsumed, so the
        // field still handles it.
        m_isEditing = event->type() == QEvent::FocusIn;
        applyChromeState();
    }
    return QWidget::eventFilter(watched, event);
}

void QZSearchInputView::valueChanged()
{
    if (onChange)
        onChange(m_searchField->text());
}

void QZSearchInputView::applyChromeState()
{
    // The chrome shows focus only while editing and enabled, so a disabled field that keeps focus
    // looks unfocused.
    m_chrome->update(m_inputState, m_isEditing && m_searchField->isEnabled());
}

void QZSearchInputView::applySearchSymbol()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const QColor tint = atom.symbol.muted.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    const QList<QAction *> actions = m_searchField->actions();
    // Guarded in case the field has no actions, so a restyle then changes nothing.
    if (!actions.isEmpty())
        actions.first()->setIcon(
            QZSymbols::icon(QZSymbolName(u"magnifyingglass"), tint, atom.interaction.disabledOpacity));
}
