#pragma once

class QColor;

namespace CorvaneCoreUI {

// How far two opaque colours stand apart, from 1 for the same colour to 21 for black and white, as WCAG measures
// the contrast of text and of marks such as a focus ring against what lies under them.
double contrastRatio(const QColor &first, const QColor &second);

} // namespace CorvaneCoreUI
