/*
 * Shows plain text that can be selected but not edited, inside a control chrome, and reads or
 * replaces that text as one string. The constructor makes the text view, wraps it in the chrome
 * and switches off typing and horizontal scrolling. It takes the document margin from the current
 * design tokens and binds the font. It also forwards the view's focus changes to the chrome so the
 * chrome can redraw its focused look. The chrome is the only widget in this widget's margin-free
 * layout.
 */
#include "ReadOnlyTextArea.h"

#include <QPointer>
#include <QVBoxLayout>

#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Design/DynamicFonts.h>
#include <CoreUI/Design/LiveDesign.h>

QZReadOnlyTextArea::QZReadOnlyTextArea(const std::optional<QFont> &font, QZControlChromeStyle chromeStyle)
{
    // The inset below is taken from this snapshot once, while the font goes through
    // bindResolvedFont.
    const QZUIDesignTokens tokens = QZUIDesign::current();
    m_editor = new QZFocusReportingTextView;
    m_chrome = QZControlChromeView::fill(m_editor, std::nullopt, QZInputState::normal(), chromeStyle);
    m_chrome->setObjectName(QStringLiteral("QZReadOnlyTextArea.Chrome"));

    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the view fills its own background, so what the chrome paints shows
    // through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    // The compact layout step, rounded to whole pixels, becomes the gap between the text and the
    // document's edges.
    const int inset = qRound(tokens.atom().layout.compact);
    m_editor->document()->setDocumentMargin(inset);
    QZUIDesign::bindResolvedFont(m_editor, font.value_or(tokens.atom()
                                                             .text
                                                             .style(QZTextRole::caption, QZTextTone::primary,
                                                                    QZTextEmphasis::standard, QZTextVariant::monospaced)
                                                             .font));
    // The chrome may go first when both are torn down.
    m_editor->onFocusChange = [chrome = QPointer<QZControlChromeView>(m_chrome)](bool focused) {
        // Once the chrome is gone, the QPointer reads null and the focus change is dropped.
        if (chrome)
            chrome->update(QZInputState::normal(), focused);
    };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chrome);
}

QString QZReadOnlyTextArea::string() const
{
    return m_editor->toPlainText();
}

void QZReadOnlyTextArea::setString(const QString &text)
{
    // Replaces all the text; QPlainTextEdit::setPlainText also clears the undo history.
    m_editor->setPlainText(text);
}
