/*
 * Scales a picture into a small square of premultiplied RGBA bytes with bitmapBytes and reduces
 * those bytes to numbers. dominantHue drops faint, grey and dark pixels, weights each remaining
 * hue by alpha, brightness and saturation, and takes the circular mean. visuallyMatches compares
 * two 16 × 16 samples byte by byte. The application overload gets its picture from
 * BerthixIconResolver, so each call reads the icon afresh.
 */
#include "BerthixIconImageAnalyzer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>

namespace {

constexpr int hueSampleSize = 24;
constexpr int comparisonSampleSize = 16;

// Pixels that barely show, greys and near-blacks say nothing about an icon's colour.
constexpr double minimumAlpha = 0.12;
constexpr double minimumDelta = 0.0001;
constexpr double minimumBrightness = 0.16;
constexpr double minimumSaturation = 0.12;
constexpr double minimumTotalWeight = 0.01;

// The usual RGB-to-HSV hue in sixths of a turn, then divided by 6; delta must be non-zero. Pure
// blue (0, 0, 1) gives 4 / 6 ≈ 0.667. With red the maximum and blue above green, as in (1, 0,
// 0.5), fmod gives -0.5, so -0.083, which wraps to 0.917.
double hueOf(double red, double green, double blue, double max, double delta)
{
    double hue = 0;
    if (max == red)
        hue = std::fmod((green - blue) / delta, 6.0);
    else if (max == green)
        hue = (blue - red) / delta + 2;
    else
        hue = (red - green) / delta + 4;
    hue /= 6;
    return hue < 0 ? hue + 1 : hue;
}

} // namespace

std::optional<double> BerthixIconImageAnalyzer::dominantHue(const BerthixDockApp &app)
{
    return dominantHue(BerthixIconResolver::icon(app));
}

std::optional<double> BerthixIconImageAnalyzer::dominantHue(const QImage &image)
{
    const std::optional<QByteArray> sample = bitmapBytes(image, hueSampleSize);
    if (!sample)
        return std::nullopt;

    // Hues are angles: averaging them on the circle keeps red near 0 and red near 1 together.
    double cosineSum = 0;
    double sineSum = 0;
    double totalWeight = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(sample->constData());
    // Steps four bytes per pixel; the bound offset + 3 < size never reads a trailing partial
    // pixel.
    for (qsizetype offset = 0; offset + 3 < sample->size(); offset += 4) {
        const double red = bytes[offset] / 255.0;
        const double green = bytes[offset + 1] / 255.0;
        const double blue = bytes[offset + 2] / 255.0;
        // The sample is premultiplied, so red, green and blue here are already scaled by alpha
        // before the filters and weights below use them.
        const double alpha = bytes[offset + 3] / 255.0;
        if (alpha <= minimumAlpha)
            continue;
        const double max = std::max({red, green, blue});
        const double delta = max - std::min({red, green, blue});
        if (delta <= minimumDelta)
            continue;
        const double hue = hueOf(red, green, blue, max, delta);
        const double brightness = max;
        if (brightness <= minimumBrightness)
            continue;
        const double saturation = delta / max;
        if (saturation <= minimumSaturation)
            continue;
        // An opaque pixel with brightness 1 and saturation 1 weighs 1; one with alpha 0.5,
        // brightness 0.5 and saturation 0.5 weighs 0.125.
        const double weight = alpha * brightness * saturation;
        const double angle = 2 * std::numbers::pi * hue;
        cosineSum += weight * std::cos(angle);
        sineSum += weight * std::sin(angle);
        totalWeight += weight;
    }
    // A picture with no pixel left after the filters, such as an all-grey one, keeps a total
    // weight of 0 and has no hue.
    if (totalWeight <= minimumTotalWeight)
        return std::nullopt;
    // Equal weights at hues 0.95 and 0.05 give sines that cancel and a positive cosine sum, so the
    // mean is 0 and not 0.5.
    const double hue = std::atan2(sineSum, cosineSum) / (2 * std::numbers::pi);
    return hue < 0 ? hue + 1 : hue;
}

bool BerthixIconImageAnalyzer::visuallyMatches(const QImage &first, const QImage &second, double tolerance)
{
    const std::optional<QByteArray> lhs = bitmapBytes(first, comparisonSampleSize);
    const std::optional<QByteArray> rhs = bitmapBytes(second, comparisonSampleSize);
    // Either sample failing, or an empty one, gives no match, and the division below never sees
    // zero bytes.
    if (!lhs || !rhs || lhs->size() != rhs->size() || lhs->isEmpty())
        return false;
    const auto *left = reinterpret_cast<const unsigned char *>(lhs->constData());
    const auto *right = reinterpret_cast<const unsigned char *>(rhs->constData());
    double difference = 0;
    for (qsizetype index = 0; index < lhs->size(); ++index)
        difference += std::abs(int(left[index]) - int(right[index]));
    // At 16 × 16 × 4 = 1,024 bytes, a difference of 30 in every byte gives 30 / 255 ≈ 0.118, just
    // below the default 0.12.
    return difference / (double(lhs->size()) * 255.0) < tolerance;
}

std::optional<QByteArray> BerthixIconImageAnalyzer::bitmapBytes(const QImage &image, int size)
{
    if (image.isNull() || size <= 0)
        return std::nullopt;
    QImage bitmap(size, size, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    // Filling with transparent first means parts of the square that the picture leaves uncovered
    // or translucent hold zeros, not leftover memory.
    bitmap.fill(Qt::transparent);
    {
        // The painter ends with this block, so the drawing is finished before the scanlines are
        // read.
        QPainter painter(&bitmap);
        if (!painter.isActive())
            return std::nullopt;
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the square whatever its aspect ratio.
        painter.drawImage(QRect(0, 0, size, size), image);
    }
    // Each row is copied with exactly size × 4 bytes, which drops any padding at line ends and
    // gives the contiguous layout.
    const qsizetype rowBytes = qsizetype(size) * 4;
    QByteArray bytes;
    bytes.reserve(rowBytes * size);
    for (int row = 0; row < size; ++row)
        bytes.append(reinterpret_cast<const char *>(bitmap.constScanLine(row)), rowBytes);
    return bytes;
}
