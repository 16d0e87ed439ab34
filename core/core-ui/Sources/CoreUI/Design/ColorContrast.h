#pragma once

class QColor;

namespace CorvaneCoreUI {

// How bright an opaque colour looks, from 0 for black to 1 for white, as WCAG defines relative luminance.
double relativeLuminance(const QColor &color);

// How far two opaque colours stand apart, from 1 for the same colour to 21 for black and white, as WCAG measures
// the contrast of text and of marks such as a focus ring against what lies under them.
double contrastRatio(const QColor &first, const QColor &second);

} // namespace CorvaneCoreUI
