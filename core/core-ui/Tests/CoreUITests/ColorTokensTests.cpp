/*
 * Checks how colour tokens are built and resolved. An interaction group fills its missing action
 * colours from the accent through a fallback chain. An adaptive colour takes the light side of one
 * colour and the dark side of another. The system token set resolves differently per appearance,
 * and replacing one group leaves every other group equal. Each test builds tokens directly or from
 * QZColorTokens::system() and compares the colours resolved for Appearance::light and
 * Appearance::dark.
 */
#include <CoreUI/Design/ColorTokens.h>
#include <CoreUI/Design/SystemColors.h>

#include <gtest/gtest.h>

using CorvaneCoreUI::Appearance;
using CorvaneCoreUI::DynamicColor;

namespace {

// Three distinct colours used as table values; red is also the accent of every Interaction built
// in the first test, so any fallback to the accent shows up as red.
const DynamicColor red(Qt::red);
const DynamicColor green(Qt::green);
const DynamicColor blue(Qt::blue);

TEST(ColorTokens, InteractionActionColoursFallBackAlongTheChain)
{
    struct Case
    {
        const char *name;
        // An empty optional stands for a colour the caller leaves out, so the Interaction
        // constructor has to derive it.
        std::optional<DynamicColor> primary, hover, pressed;
        DynamicColor expectedPrimary, expectedHover, expectedPressed;
    };
    // The rows trace the chain: primary falls back to the accent, hover to primary, and pressed to
    // hover. For "hover only", primary becomes red from the accent, hover stays green, and pressed
    // takes green from hover. "pressed only" shows that hover does not look forward to pressed: it
    // stays red.
    const Case table[] = {
        {"accent only", std::nullopt, std::nullopt, std::nullopt, red, red, red},
        {"hover only", std::nullopt, green, std::nullopt, red, green, green},
        {"primary only", blue, std::nullopt, std::nullopt, blue, blue, blue},
        {"pressed only", std::nullopt, std::nullopt, blue, red, red, blue},
        {"all given", green, blue, red, green, blue, red},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        const QZColorTokens::Interaction interaction(red, row.primary, row.hover, row.pressed);
        EXPECT_EQ(interaction.accent, red);
        EXPECT_EQ(interaction.primaryAction, row.expectedPrimary);
        EXPECT_EQ(interaction.primaryActionHover, row.expectedHover);
        EXPECT_EQ(interaction.primaryActionPressed, row.expectedPressed);
        // The text colour on the primary action is white in every row, whatever colours were
        // given.
        EXPECT_EQ(interaction.onPrimaryAction, DynamicColor(Qt::white));
    }
}

TEST(ColorTokens, AdaptiveColourPicksItsSideOfEachArgumentByAppearance)
{
    // Each DynamicColor takes a light-side and a dark-side colour. The expectations below show
    // that adaptive keeps only light's light side (white) and dark's dark side (black), so yellow
    // and gray are never reached.
    const DynamicColor light{QColor(Qt::white), QColor(Qt::gray)};
    const DynamicColor dark{QColor(Qt::yellow), QColor(Qt::black)};
    const DynamicColor adaptive = QZColorTokens::adaptive(light, dark);
    EXPECT_EQ(adaptive.qzResolvedCGColor(Appearance::light), QColor(Qt::white));
    EXPECT_EQ(adaptive.qzResolvedCGColor(Appearance::dark), QColor(Qt::black));
}

TEST(ColorTokens, SystemColoursDifferByAppearanceWhereThePlatformsDo)
{
    const QZColorTokens system = QZColorTokens::system();
    EXPECT_EQ(system.background.primary.qzResolvedCGColor(Appearance::light), QColor(Qt::white));
    EXPECT_NE(system.background.primary.qzResolvedCGColor(Appearance::dark), QColor(Qt::white));
    EXPECT_NE(system.content.primary.qzResolvedCGColor(Appearance::light),
              system.content.primary.qzResolvedCGColor(Appearance::dark));
    // In the system set, the primary and pressed action colours are the accent itself.
    EXPECT_EQ(system.interaction.primaryAction, system.interaction.accent);
    EXPECT_EQ(system.interaction.primaryActionPressed, system.interaction.accent);
    // The dark selection surface is the dark accent at 10% alpha, so its alpha is 0.1 and its rgb
    // equals the accent's.
    EXPECT_NEAR(system.selection.surface.qzResolvedCGColor(Appearance::dark).alphaF(), 0.1, 1e-4);
    EXPECT_EQ(system.selection.surface.qzResolvedCGColor(Appearance::dark).rgb(),
              system.interaction.accent.qzResolvedCGColor(Appearance::dark).rgb());
    // Two calls to system() give equal token sets, so callers may compare against a fresh call.
    EXPECT_EQ(QZColorTokens::system(), system);
}

TEST(ColorTokens, ReplacingInteractionKeepsEveryOtherGroup)
{
    const QZColorTokens system = QZColorTokens::system();
    // Only a green accent is given, so pressed reaches green through hover and primary.
    const QZColorTokens replaced =
        system.replacing(QZColorTokens::Interaction(green, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(replaced.interaction.accent, green);
    EXPECT_EQ(replaced.interaction.primaryActionPressed, green);
    // The untouched groups compare equal as whole values.
    EXPECT_EQ(replaced.selection, system.selection);
    EXPECT_EQ(replaced.background, system.background);
    EXPECT_EQ(replaced.status, system.status);
}

} // namespace
