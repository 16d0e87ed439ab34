#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

class BerthixDockApp;

// Reduces an icon to numbers: its dominant hue, by which the app grid sorts by colour, and a coarse comparison of
// two icons that tells whether an icon on disk or in a running application still shows the icon that was set.
// Stateless; callable from any thread.
class BerthixIconImageAnalyzer
{
public:
    BerthixIconImageAnalyzer() = delete;

    static constexpr double defaultTolerance = 0.12;

    // The dominant hue of the picture the resolver gives for the application, as a fraction of a turn in [0, 1);
    // absent when the icon has no dominant hue (transparent, grey or dark).
    static std::optional<double> dominantHue(const BerthixDockApp &app);

    // Whether the two pictures look alike at 16 × 16 pixels: the mean difference over every channel, alpha
    // included, stays strictly below `tolerance` of the full scale.
    static bool visuallyMatches(const QImage &first, const QImage &second, double tolerance = defaultTolerance);

private:
    // The weighted circular mean of the hues of a 24 × 24 sample.
    static std::optional<double> dominantHue(const QImage &image);
    // The picture scaled into a `size` × `size` square of premultiplied RGBA bytes, row after row with nothing
    // between rows; absent when it cannot be drawn.
    static std::optional<QByteArray> bitmapBytes(const QImage &image, int size);
};
