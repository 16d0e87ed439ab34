#pragma once

#include <Qt>

class QString;
class QZTextLabel;

// Labels for the text of presentations: body text of dialogs and prompts, action text of toasts.
namespace QZPresentationText {

// Body role, secondary tone; no line limit by default.
QZTextLabel *body(const QString &text, Qt::Alignment alignment = Qt::AlignLeading, int maximumNumberOfLines = 0);
// Body role, primary tone, medium emphasis; one line by default.
QZTextLabel *action(const QString &text, Qt::Alignment alignment = Qt::AlignLeading, int maximumNumberOfLines = 1);

} // namespace QZPresentationText
