#pragma once

#include <QImage>

#include <optional>

// The colour filters that styled icons are made with, worked on the pixels of 8-bit premultiplied ARGB pictures.
// They follow the well-known colour filters of the same names: each unpremultiplies a pixel, works on its red,
// green and blue values as stored (no colour management) and premultiplies again, so transparency is kept as it
// was. Luminance is the Rec. 709 weighting those filters use. Pure functions, safe on any thread.
namespace BerthixSystem::IconStyleFilters {

// An opaque colour, each component in 0…1.
struct FilterColour
{
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const FilterColour &) const = default;
};

struct ColorControls
{
    double saturation = 1;
    double brightness = 0;
    double contrast = 1;
};

// The picture drawn into a transparent square canvas of `side` pixels, scaled with high-quality interpolation so
// that it keeps its proportions, touches two opposite edges and is centred. Absent when the picture has no pixels.
std::optional<QImage> fittedCanvas(const QImage &source, int side);

// Mixes each pixel with its luminance by the saturation, adds the brightness and stretches the result around
// mid-grey by the contrast. The picture is converted to premultiplied ARGB first.
QImage colorControls(QImage image, const ColorControls &controls);

// Each pixel becomes the colour at its luminance on the ramp from `dark` (black) to `light` (white).
QImage falseColor(QImage image, const FilterColour &dark, const FilterColour &light);

// Black-and-white film with low contrast: each pixel becomes the grey of its luminance, pulled towards mid-grey.
QImage photoEffectMono(QImage image);

} // namespace BerthixSystem::IconStyleFilters
