/*
 * Tests BerthixIconImageAnalyzer's two checks. dominantHue is fed each table picture as a PNG file
 * named by a dock app's icon path, and must give none when no pixel counts and otherwise a hue in
 * [0, 1). visuallyMatches is probed at and around its tolerance, with the mean channel difference
 * worked out by hand.
 */
#include <BerthixSystem/Icons/BerthixIconImageAnalyzer.h>

#include <QPainter>

#include <cmath>

#include "IconFixtures.h"

using namespace IconTesting;

namespace {

// 24 × 24 pictures, the size of the hue sample, so that no scaling blends their parts.
QImage halves(const QColor &left, const QColor &right)
{
    // The background starts transparent, so pixels that no fill covers could never count toward a
    // hue.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source composition replaces pixels instead of blending them, so a translucent colour keeps
    // its exact alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The left half is columns 0 to 11 and the right half is 12 to 23.
    painter.fillRect(0, 0, 12, 24, left);
    painter.fillRect(12, 0, 12, 24, right);
    return image;
}

// One table row: name becomes the test's suffix, and an absent hue means the analyser must report
// none.
struct HueCase
{
    const char *name;
    QImage image;
    std::optional<double> hue;
};

class DominantHueTest
    : public HostRootTest
    , public ::testing::WithParamInterface<HueCase>
{
};

TEST_P(DominantHueTest, IsTheWeightedCircularMeanOfTheCountingPixels)
{
    const HueCase &row = GetParam();
    // The picture goes through a PNG file, so the analyser reads it by path as it would a real
    // icon.
    const QString icon = temp.createFile(QStringLiteral("icon.png"), encoded(row.image, "png"));
    const std::optional<double> hue = BerthixIconImageAnalyzer::dominantHue(
        app(QStringLiteral("com.example.hue"), host().applicationsDirectory() + QStringLiteral("/Hue.app"), icon));

    if (!row.hue) {
        EXPECT_EQ(hue, std::nullopt);
        return;
    }
    ASSERT_TRUE(hue);
    // The tolerance is 0.005 of a full turn, and the next two checks insist the hue is wrapped
    // into [0, 1).
    EXPECT_NEAR(*hue, *row.hue, 0.005);
    EXPECT_GE(*hue, 0.0);
    EXPECT_LT(*hue, 1.0);
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Greys have zero saturation. (200, 190, 190) has saturation (200 − 190) / 200 = 0.05. The dark
// half has value 0.1 and the faint half alpha 25 of 255, about 0.1, so in those rows only the
// green half is left to count.
INSTANTIATE_TEST_SUITE_P(
    SimpleIcons, DominantHueTest,
    ::testing::Values(HueCase{"red", solidImage(Qt::red, 24), 0.0},
                      HueCase{"green", solidImage(Qt::green, 24), 1.0 / 3},
                      HueCase{"blue", solidImage(Qt::blue, 24), 2.0 / 3},
                      HueCase{"transparent", solidImage(Qt::transparent, 24), std::nullopt},
                      HueCase{"greys", halves(QColor(40, 40, 40), QColor(200, 200, 200)), std::nullopt},
                      HueCase{"barelySaturated", solidImage(QColor(200, 190, 190), 24), std::nullopt},
                      // Hue 0 and hue 0.95 average on the circle to 0.975, not to 0.475.
                      HueCase{"acrossRed", halves(QColor::fromHsvF(0.0, 1, 1), QColor::fromHsvF(0.95, 1, 1)), 0.975},
                      HueCase{"darkPixelsDoNotCount", halves(QColor::fromHsvF(0.6, 1, 0.1), Qt::green), 1.0 / 3},
                      HueCase{"faintPixelsDoNotCount", halves(withAlpha(Qt::blue, 25), Qt::green), 1.0 / 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(VisualMatchTest, AnImageMatchesItselfForAnyPositiveToleranceAndNothingMatchesAtZero)
{
    const QImage image = solidImage(QColor(30, 120, 200));
    // A zero difference still matches at a tolerance of 1e-9, so the comparison is a strict "less
    // than".
    EXPECT_TRUE(BerthixIconImageAnalyzer::visuallyMatches(image, image, 1e-9));
    EXPECT_TRUE(BerthixIconImageAnalyzer::visuallyMatches(image, image));
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(image, image, 0));
    // A null picture never matches.
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(image, QImage()));
}

TEST(VisualMatchTest, ADifferenceOfExactlyTheToleranceDoesNotMatch)
{
    // Opaque black against opaque grey 68: three channels differ by 68, alpha not at all, so the mean difference
    // is 3 × 68 / (4 × 255) = 0.2 exactly.
    const QImage black = solidImage(Qt::black, 16);
    const QImage grey = solidImage(QColor(68, 68, 68), 16);

    // A difference of exactly 0.2 fails, so the tolerance itself is excluded.
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(black, grey, 0.2));
    EXPECT_TRUE(BerthixIconImageAnalyzer::visuallyMatches(black, grey, 0.2 + 1e-9));
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(black, grey, 0.2 - 1e-9));
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(black, grey));
    // Grey 30 stays below the default 12 %: 3 × 30 / 1020 ≈ 0.088.
    EXPECT_TRUE(BerthixIconImageAnalyzer::visuallyMatches(black, solidImage(QColor(30, 30, 30), 16)));
}

TEST(VisualMatchTest, PicturesOfDifferentSizesAreComparedAtTheSameSample)
{
    // A 512-pixel and a 16-pixel red square are sampled to one size and compare as equal, while
    // the same size in another colour does not.
    EXPECT_TRUE(BerthixIconImageAnalyzer::visuallyMatches(solidImage(Qt::red, 512), solidImage(Qt::red, 16)));
    EXPECT_FALSE(BerthixIconImageAnalyzer::visuallyMatches(solidImage(Qt::red, 512), solidImage(Qt::blue, 512)));
}

} // namespace
