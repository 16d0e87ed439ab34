/*
 * Makes labels for presentation text, each styled from the design in force at the call: body text
 * in the body role and secondary tone, action text in the primary tone with medium emphasis.
 */
#include "PresentationText.h"

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

namespace QZPresentationText {

QZTextLabel *body(const QString &text, Qt::Alignment alignment, int maximumNumberOfLines)
{
    const QZTextAtomStyle style = QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::secondary);
    return new QZTextLabel(text, style, alignment, maximumNumberOfLines);
}

QZTextLabel *action(const QString &text, Qt::Alignment alignment, int maximumNumberOfLines)
{
    // Differs from body only in tone and emphasis; the line limit comes from the caller or the
    // header's default.
    const QZTextAtomStyle style =
        QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium);
    return new QZTextLabel(text, style, alignment, maximumNumberOfLines);
}

} // namespace QZPresentationText
