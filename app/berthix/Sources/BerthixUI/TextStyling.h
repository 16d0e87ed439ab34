#pragma once

#include <CoreUI/Design/AtomicTokens.h>

class QLabel;

namespace BerthixUI {

// Gives a plain label the font and the colour of a text style under the appearance in force; called again on every
// appearance change, as nothing is cached.
void applyTextStyle(QLabel &label, const QZTextAtomStyle &style);

} // namespace BerthixUI
