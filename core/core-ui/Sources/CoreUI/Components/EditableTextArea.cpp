/*
 * Builds a multi-line text field from three parts, the editor inside a fill chrome inside a form
 * container with title and helper, and keeps them in step. Focus changes reported by the editor
 * set the editing flag and restyle the chrome. Text changes reach onChange unless setStringValue
 * is writing. update applies title, placeholder, helper, state and editability together and then
 * restyles, while the design hook reapplies the placeholder colour and clear base at every
 * restyle.
 */
#include "EditableTextArea.h"

#include <QPointer>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

QZFocusReportingTextView::QZFocusReportingTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

void QZFocusReportingTextView::focusInEvent(QFocusEvent *event)
{
    // The base handler runs first, so the editor has the focus by the time the callback runs.
    QPlainTextEdit::focusInEvent(event);
    if (onFocusChange)
        onFocusChange(true);
}

void QZFocusReportingTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (onFocusChange)
        onFocusChange(false);
}

QZEditableTextArea::QZEditableTextArea(const QString &title, const QString &value,
                                       const std::optional<QString> &placeholder, const std::optional<QString> &helper,
                                       const QZInputState &state, bool isEnabled, QZControlChromeStyle chromeStyle)
    : m_inputState(state)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    m_textView = new QZFocusReportingTextView;
    // The chrome wraps the editor at the form's text-area minimum height.
    m_chrome =
        QZControlChromeView::fill(m_textView, tokens.component().formControl.textAreaMinimumHeight, state, chromeStyle);
    m_container = new QZFormControlContainer(title, m_chrome, helper, state);
    setObjectName(QStringLiteral("QZEditableTextArea"));

    m_textView->setPlainText(value);
    m_textView->setPlaceholderText(placeholder.value_or(QString()));
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The document margin insets the text from the chrome's edge.
    m_textView->document()->setDocumentMargin(tokens.atom().layout.compact);
    // Neither the editor nor its viewport fills, so the chrome's fill shows behind the text.
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAutoFillBackground(false);
    QZUIDesign::bindResolvedFont(m_textView, tokens.atom().text.style(QZTextRole::body).font);
    // With no title the placeholder names the editor; with neither, the name is empty.
    m_textView->setAccessibleName(title.isEmpty() ? m_textView->placeholderText() : title);
    m_textView->setObjectName(QStringLiteral("QZEditableTextArea.ScrollView"));
    m_chrome->setObjectName(QStringLiteral("QZEditableTextArea.Chrome"));
    setEnabledEditing(isEnabled);

    // QPointer makes the callback do nothing once the area is gone, and only a real change of
    // focus restyles.
    m_textView->onFocusChange = [area = QPointer(this)](bool focused) {
        if (area && focused != area->m_isEditing) {
            area->m_isEditing = focused;
            area->applyAppearance();
        }
    };
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        // Edits made by setStringValue are filtered out by m_settingValue.
        if (!m_settingValue && onChange)
            onChange(m_textView->toPlainText());
    });
    // The placeholder is the muted text colour, whatever the appearance.
    QZUIDesign::onRestyle(m_textView, [this] {
        QPalette colors = m_textView->palette();
        colors.setColor(QPalette::PlaceholderText, QZUIDesign::current().atom().text.muted.qzResolvedCGColor(
                                                       CorvaneCoreUI::effectiveAppearance()));
        // A clear base keeps the chrome's fill visible under the text.
        colors.setColor(QPalette::Base, Qt::transparent);
        m_textView->setPalette(colors);
    });
    // The container fills this widget, so the title, chrome and helper form the whole area.
    installContainer(this, m_container);
    applyAppearance();
}

QZEditableTextArea::~QZEditableTextArea()
{
    // The editor loses the focus while it goes; there is no area left to tell.
    m_textView->onFocusChange = nullptr;
}

QString QZEditableTextArea::stringValue() const
{
    return m_textView->toPlainText();
}

void QZEditableTextArea::setStringValue(const QString &value)
{
    // setPlainText sends textChanged while the flag is up, so onChange is not called.
    m_settingValue = true;
    m_textView->setPlainText(value);
    m_settingValue = false;
}

void QZEditableTextArea::update(const QString &title, const std::optional<QString> &placeholder,
                                const std::optional<QString> &helper, const QZInputState &state, bool isEnabled)
{
    m_inputState = state;
    setEnabledEditing(isEnabled);
    // The accessible name below is then rebuilt from whichever placeholder is in force.
    if (placeholder)
        m_textView->setPlaceholderText(*placeholder);
    m_textView->setAccessibleName(title.isEmpty() ? m_textView->placeholderText() : title);
    m_container->update(title, helper, state);
    applyAppearance();
}

void QZEditableTextArea::setEnabledEditing(bool isEnabled)
{
    // A disabled area keeps its text selectable, as a read-only text is.
    m_textView->setReadOnly(!isEnabled);
    m_textView->setTextInteractionFlags(isEnabled ? Qt::TextEditorInteraction
                                                  : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void QZEditableTextArea::applyAppearance()
{
    // The chrome gets both the input state and whether the editor has the focus.
    m_chrome->update(m_inputState, m_isEditing);
    m_textView->viewport()->update();
}
