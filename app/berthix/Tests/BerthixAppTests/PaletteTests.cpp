/*
 * Checks Berthix's design tokens. The brand colours must resolve to fixed ARGB hex strings in both
 * the light and dark appearance, and every other colour, typography and spacing group must equal
 * the system's tokens.
 */
#include <BerthixApp/Design/BerthixUIDesign.h>

#include <gtest/gtest.h>

namespace {

using CorvaneCoreUI::Appearance;

// Resolves the colour for one appearance and formats it as uppercase "#AARRGGBB", e.g.
// "#FF0867E8", so that it compares as a plain string.
std::string hex(const QZColorTokens::Color &color, Appearance appearance)
{
    return color.qzResolvedCGColor(appearance).name(QColor::HexArgb).toUpper().toStdString();
}

TEST(BerthixUIDesignTest, BrandColoursInBothAppearances)
{
    const QZColorTokens &colors = BerthixUIDesign::tokens().color();
    const struct
    {
        const char *name;
        QZColorTokens::Color color;
        std::string light;
        std::string dark;
    } cases[] = {
        {"accent", colors.interaction.accent, "#FF0867E8", "#FF68A7FF"},
        {"primary action", colors.interaction.primaryAction, "#FF0867E8", "#FF0867E8"},
        {"primary hover", colors.interaction.primaryActionHover, "#FF075DCC", "#FF075DCC"},
        {"primary pressed", colors.interaction.primaryActionPressed, "#FF064FB3", "#FF064FB3"},
        {"on primary action", colors.interaction.onPrimaryAction, "#FFFFFFFF", "#FFFFFFFF"},
        {"selection background", colors.selection.background, "#FF0867E8", "#FF0867E8"},
        {"on selection", colors.selection.onBackground, "#FFFFFFFF", "#FFFFFFFF"},
        {"selection surface", colors.selection.surface, "#FFEAF2FF", "#FF0E2A52"},
        {"selection border", colors.selection.border, "#FFB8D5FF", "#FF68A7FF"},
        {"selection indicator", colors.selection.indicator, "#FF0867E8", "#FF68A7FF"},
        {"info", colors.status.info, "#FF0867E8", "#FF68A7FF"},
    };
    // Each case is checked in both appearances, and its name is streamed so a failure says which
    // token differed.
    for (const auto &c : cases) {
        EXPECT_EQ(hex(c.color, Appearance::light), c.light) << c.name;
        EXPECT_EQ(hex(c.color, Appearance::dark), c.dark) << c.name;
    }
}

TEST(BerthixUIDesignTest, EverythingElseIsTheSystemsAndReadsTheSameTwice)
{
    const QZUIDesignTokens &tokens = BerthixUIDesign::tokens();
    const QZColorTokens system = QZColorTokens::system();
    EXPECT_EQ(tokens.color().background, system.background);
    EXPECT_EQ(tokens.color().content, system.content);
    EXPECT_EQ(tokens.color().border, system.border);
    EXPECT_EQ(tokens.color().overlay, system.overlay);
    EXPECT_EQ(tokens.color().status.success, system.status.success);
    EXPECT_EQ(tokens.color().status.warning, system.status.warning);
    EXPECT_EQ(tokens.color().status.destructive, system.status.destructive);
    EXPECT_EQ(tokens.typography(), QZTypographyTokens::system());
    EXPECT_EQ(tokens.spacing(), QZSpacingTokens::system());
    // Equal addresses show that tokens() hands back the same object on every call.
    EXPECT_EQ(&BerthixUIDesign::tokens(), &tokens);
}

} // namespace
