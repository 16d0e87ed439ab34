#pragma once

#include <CoreUI/Design/AtomicTokens.h>

class QLabel;

namespace QZSymbolRendering {

// Shows the symbol in the image view as a square of `pointSize`, in the style's colour resolved for the application's
// appearance; a name the symbol table lacks leaves the view without image. The tint is fixed when applied: owners
// apply again when they restyle.
void apply(const QString &systemSymbolName, qreal pointSize, const QZSymbolAtomStyle &style, QLabel *target);

} // namespace QZSymbolRendering
