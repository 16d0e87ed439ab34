/*
 * Resolves the style's colour for the current appearance and sets the symbol as the label's
 * pixmap, at a point size rounded to whole points and the label's device pixel ratio.
 */
#include "SymbolRendering.h"

#include <QLabel>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Symbols/SymbolTable.h>

namespace QZSymbolRendering {

void apply(const QString &systemSymbolName, qreal pointSize, const QZSymbolAtomStyle &style, QLabel *target)
{
    const QColor tint = style.color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    target->setPixmap(QZSymbols::pixmap(systemSymbolName, qRound(pointSize), tint, target->devicePixelRatioF()));
}

} // namespace QZSymbolRendering
