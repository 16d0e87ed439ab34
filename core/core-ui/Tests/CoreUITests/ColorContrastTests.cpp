#include <QColor>

#include <CoreUI/Design/ColorContrast.h>
#include <CoreUI/Style/FocusRing.h>

#include <gtest/gtest.h>

// Known ratios: the extremes, a colour against itself, and the kit's light accent on white and on its selection.
TEST(ColorContrastTest, MeasuresAsWCAGDoes)
{
    struct Case
    {
        const char *name;
        QColor first;
        QColor second;
        double ratio;
    };
    const Case cases[] = {
        {"black on white", Qt::black, Qt::white, 21.0},
        {"white on black", Qt::white, Qt::black, 21.0},
        {"a colour on itself", QColor(0, 122, 255), QColor(0, 122, 255), 1.0},
        {"mid grey on white", QColor(118, 118, 118), Qt::white, 4.542},
        {"the light accent on white", QColor(0, 122, 255), Qt::white, 4.017},
        {"the light accent on the light selection", QColor(0, 122, 255), QColor(0, 99, 225), 1.350},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CorvaneCoreUI::contrastRatio(c.first, c.second), c.ratio, 0.001);
    }
}

// A ring keeps the focus colour where it stands out from its ground, else takes whichever of the two stands out more.
TEST(ColorContrastTest, AFocusRingTakesTheColourThatStandsOutFromItsGround)
{
    const QColor accent(0, 122, 255);
    struct Case
    {
        const char *name;
        QColor ground;
        QColor alternative;
        QColor chosen;
    };
    const Case cases[] = {
        {"on the window", QColor(236, 236, 236), Qt::white, accent},
        {"on the selection", QColor(0, 99, 225), Qt::white, Qt::white},
        {"on the selection, with an alternative that stands out less", QColor(0, 99, 225), QColor(0, 110, 240), accent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QZFocusRing::colorOn(c.ground, accent, c.alternative), c.chosen);
    }
}
