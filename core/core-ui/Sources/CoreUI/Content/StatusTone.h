#pragma once

#include <CoreUI/Design/AtomicTokens.h>

// The tone of status lines, badges and identity summaries.
enum class QZStatusTone { neutral, info, success, warning, destructive };

namespace QZStatusTones {

// Neutral is the secondary text colour; the others are the interaction colours of the same names.
const CorvaneCoreUI::DynamicColor &color(QZStatusTone tone, const QZAtomicTokens &atom);

} // namespace QZStatusTones
