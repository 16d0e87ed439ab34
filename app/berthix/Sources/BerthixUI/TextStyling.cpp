/*
 * Sets a label's font and its window-text colour from a text style, resolving the colour for the
 * effective appearance when called.
 */
#include "TextStyling.h"

#include <QtWidgets/QLabel>

#include <CoreUI/Design/ApplicationAppearance.h>

void BerthixUI::applyTextStyle(QLabel &label, const QZTextAtomStyle &style)
{
    label.setFont(style.font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, style.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    label.setPalette(palette);
}
