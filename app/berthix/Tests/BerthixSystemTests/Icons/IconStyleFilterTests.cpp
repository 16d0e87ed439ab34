/*
 * Checks the image filters of IconStyleFilters directly on small images, without the engine.
 * fittedCanvas must scale a picture into a square canvas, keep its proportions, centre it and
 * leave the rest transparent. colorControls must apply saturation, contrast and brightness.
 * falseColor must map each pixel's luminance onto a ramp from a dark colour to a light one, and
 * photoEffectMono must give low-contrast greys. The helpers build single-colour images and compare
 * colour components within a tolerance, with alpha compared exactly; the expected values are
 * worked out from each filter's formula.
 */
#include <BerthixSystem/Icons/IconStyleFilters.h>

#include <QColor>

#include <gtest/gtest.h>

namespace {

using namespace BerthixSystem::IconStyleFilters;

// The 4 × 4 default is enough because every pixel holds the same colour.
QImage filled(const QColor &colour, int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The stored colour of the first pixel, unpremultiplied, as 0…255 components.
QColor firstPixel(const QImage &image)
{
    // The conversion makes a filter's premultiplied output read as plain colour values.
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0);
}

// Colours may differ by up to the tolerance to allow for rounding, but alpha must match exactly.
void expectNear(const QColor &actual, const QColor &expected, int tolerance, const std::string &label)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << label;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << label;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << label;
    EXPECT_EQ(actual.alpha(), expected.alpha()) << label;
}

struct CanvasCase
{
    const char *name;
    QSize source;
    // The part of the canvas the picture covers; the rest stays transparent.
    QRect covered;
};

void PrintTo(const CanvasCase &row, std::ostream *out)
{
    *out << row.name;
}

class FittedCanvasTest : public ::testing::TestWithParam<CanvasCase>
{
};

TEST_P(FittedCanvasTest, CentresThePictureKeepingItsProportionsAndLeavesTheRestTransparent)
{
    const CanvasCase &row = GetParam();
    const std::optional<QImage> canvas = fittedCanvas(filled(Qt::red, row.source.width(), row.source.height()), 512);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(canvas->size(), QSize(512, 512));

    // One pixel of the edge may be partly covered where the scaled picture ends between pixels.
    const QRect inside = row.covered.adjusted(1, 1, -1, -1);
    const QRect outside = row.covered.adjusted(-1, -1, 1, 1);
    // Every third pixel is sampled in both directions.
    for (int y = 0; y < 512; y += 3) {
        for (int x = 0; x < 512; x += 3) {
            const QColor pixel = canvas->pixelColor(x, y);
            if (inside.contains(x, y)) {
                ASSERT_EQ(pixel, QColor(Qt::red)) << row.name << " at " << x << "," << y;
            } else if (!outside.contains(x, y)) {
                ASSERT_EQ(pixel.alpha(), 0) << row.name << " at " << x << "," << y;
            }
        }
    }
}

// For unevenScale, 300 × 200 scales by 512/300 to 512 × 341.3. Centred, that leaves (512 − 341.3)
// / 2 ≈ 85.3 above it, hence QRect(0, 85, 512, 342). smallSquare is scaled up, and largeWide is
// scaled down to the same band as wide.
INSTANTIATE_TEST_SUITE_P(Sources, FittedCanvasTest,
                         ::testing::Values(CanvasCase{"wide", {1024, 512}, QRect(0, 128, 512, 256)},
                                           CanvasCase{"tall", {512, 1024}, QRect(128, 0, 256, 512)},
                                           CanvasCase{"smallSquare", {64, 64}, QRect(0, 0, 512, 512)},
                                           CanvasCase{"unevenScale", {300, 200}, QRect(0, 85, 512, 342)},
                                           CanvasCase{"largeWide", {2048, 1024}, QRect(0, 128, 512, 256)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FittedCanvasTest, GivesNothingForAPictureWithoutPixels)
{
    // A null image and an image of zero width both give no canvas.
    EXPECT_FALSE(fittedCanvas(QImage(), 512));
    EXPECT_FALSE(fittedCanvas(QImage(0, 10, QImage::Format_ARGB32), 512));
}

TEST(IconStyleFilterTest, ColourControlsMixWithLuminanceAndStretchAroundMidGrey)
{
    struct Row
    {
        const char *name;
        QColor input;
        ColorControls controls;
        QColor expected;
    };
    // Worked in fractions of 255. Green's luminance gives 0.7154 × 255 ≈ 182. Contrast 2 maps 191
    // to (0.749 − 0.5) × 2 + 0.5 ≈ 0.998, or 255, and maps 64 to about 1. Brightness 0.2 adds 0.2
    // to 100/255, giving 151.
    const Row rows[] = {
        // Rec. 709 luminance of pure green is 0.7154.
        {"desaturatedGreen", QColor(0, 255, 0), {.saturation = 0}, QColor(182, 182, 182)},
        {"keptSaturation", QColor(200, 40, 90), {}, QColor(200, 40, 90)},
        {"contrastStretches", QColor(191, 64, 128), {.contrast = 2}, QColor(255, 1, 128)},
        {"contrastFlattens", QColor(255, 0, 128), {.contrast = 0.5}, QColor(191, 64, 128)},
        {"brightnessLifts", QColor(100, 100, 100), {.brightness = 0.2}, QColor(151, 151, 151)},
        {"halfTransparentKeepsAlpha", QColor(0, 255, 0, 128), {.saturation = 0}, QColor(182, 182, 182, 128)},
    };
    for (const Row &row : rows)
        expectNear(firstPixel(colorControls(filled(row.input), row.controls)), row.expected, 2, row.name);
}

TEST(IconStyleFilterTest, FalseColourPlacesLuminanceOnTheRampFromDarkToLight)
{
    const FilterColour dark{0.2, 0.4, 0.0};
    const FilterColour light{1.0, 0.8, 0.6};
    struct Row
    {
        const char *name;
        QColor input;
        QColor expected;
    };
    // Each channel is dark + (light − dark) × luminance. Mid grey at 0.502 gives red (0.2 + 0.8 ×
    // 0.502) × 255 ≈ 153 and blue 0.6 × 0.502 × 255 ≈ 77. Green's luminance of 0.7154 gives red ≈
    // 197.
    const Row rows[] = {
        {"black", QColor(0, 0, 0), QColor(51, 102, 0)},
        {"white", QColor(255, 255, 255), QColor(255, 204, 153)},
        {"midGrey", QColor(128, 128, 128), QColor(153, 153, 77)},
        {"colourByLuminance", QColor(0, 255, 0), QColor(197, 175, 109)},
        {"halfTransparent", QColor(255, 255, 255, 100), QColor(255, 204, 153, 100)},
    };
    for (const Row &row : rows)
        expectNear(firstPixel(falseColor(filled(row.input), dark, light)), row.expected, 2, row.name);

    const QImage transparent = falseColor(filled(Qt::transparent), dark, light);
    // A fully transparent pixel keeps all four components at zero, colour included.
    EXPECT_EQ(transparent.pixel(0, 0), 0u) << "an invisible pixel takes no colour";
}

TEST(IconStyleFilterTest, MonoGivesLowContrastGreysOfTheLuminance)
{
    const QImage black = photoEffectMono(filled(Qt::black));
    const QImage white = photoEffectMono(filled(Qt::white));
    const QImage green = photoEffectMono(filled(QColor(0, 255, 0, 200)));

    // By the formula below, black gives 0.5 − 0.5 × 0.9 = 0.05, or about 13, and white gives 0.95,
    // or about 242.
    expectNear(firstPixel(black), QColor(13, 13, 13), 1, "black is lifted");
    expectNear(firstPixel(white), QColor(242, 242, 242), 1, "white is lowered");
    // 0.5 + (0.7154 − 0.5) × 0.9
    expectNear(firstPixel(green), QColor(177, 177, 177, 200), 2, "a colour becomes the grey of its luminance");
}

TEST(IconStyleFilterTest, MonoGivesTheSamePictureBeforeOrAfterTheCanvasIsFitted)
{
    // Colour and transparency change across the picture, and its edges fall between canvas pixels.
    QImage source(700, 500, QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgba(x * 255 / 699, y * 255 / 499, (x + y) % 256, 40 + y * 215 / 499));
    }

    // Compared premultiplied, as they are stored: unpremultiplied, one step of a faint pixel would look like many.
    const QImage atSourceSize = fittedCanvas(photoEffectMono(source), 512).value();
    const QImage onCanvas = photoEffectMono(fittedCanvas(source, 512).value());
    ASSERT_EQ(atSourceSize.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(onCanvas.format(), QImage::Format_ARGB32_Premultiplied);

    for (int y = 0; y < 512; y += 5) {
        for (int x = 0; x < 512; x += 5) {
            const QRgb a = atSourceSize.pixel(x, y);
            const QRgb b = onCanvas.pixel(x, y);
            ASSERT_NEAR(qAlpha(a), qAlpha(b), 1) << x << "," << y;
            ASSERT_NEAR(qRed(a), qRed(b), 2) << x << "," << y;
            // Red equals blue in every sample, so each pixel is a grey.
            ASSERT_EQ(qRed(b), qBlue(b)) << x << "," << y;
        }
    }
}

} // namespace
