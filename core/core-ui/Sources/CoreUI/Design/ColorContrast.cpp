#include "ColorContrast.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace CorvaneCoreUI {

namespace {

// A channel of the sRGB curve taken back to linear light.
double linearChannel(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// How bright an opaque colour looks, from 0 for black to 1 for white, as WCAG defines relative luminance.
double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
           + 0.0722 * linearChannel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace CorvaneCoreUI
