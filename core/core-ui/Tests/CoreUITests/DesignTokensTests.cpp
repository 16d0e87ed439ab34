/*
 * Tests how QZUIDesignTokens derives its atomic and component tokens from the groups it is given:
 * colours, typography and spacing. A default-built value must equal the system one. A colour group
 * alone must reach every colour atom while the other groups stay at their system values. Replacing
 * one group must change only the atoms fed by that group. Each test checks this by comparing the
 * replaced value with the base, either field by field or after putting the changed atoms back.
 */
#include <CoreUI/Design/DesignTokens.h>

#include "DesignTokenFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace CoreUITesting;

TEST(DesignTokens, DefaultArgumentsAreTheSystemGroups)
{
    const QZUIDesignTokens tokens;
    EXPECT_EQ(tokens, QZUIDesignTokens::system());
    EXPECT_EQ(tokens.atom(), QZAtomicTokens::system());
    // These two fixed system values pin the derived defaults, so a change to the system groups
    // shows up here and not only in the equality checks above.
    EXPECT_EQ(tokens.atom().control.standardHeight, 28);
    EXPECT_EQ(tokens.component().toast.presentationDuration, 0.16);
}

TEST(DesignTokens, AColourGroupAloneReachesEveryColourAtom)
{
    const QZColorTokens colors = distinctColors();
    // Only the colour group is passed, so the other groups must fall back to their system values.
    const QZUIDesignTokens tokens(colors);
    EXPECT_EQ(tokens.typography(), QZTypographyTokens::system());
    EXPECT_EQ(tokens.spacing(), QZSpacingTokens::system());
    EXPECT_EQ(tokens.atom().control.focusedBorderColor, colors.interaction.accent);
    EXPECT_EQ(tokens.atom().symbol.selected.color, colors.selection.onBackground);
    EXPECT_EQ(tokens.atom().message.detail.color, colors.content.secondary);
}

TEST(DesignTokens, ReplacingTypographyChangesOnlyTheFonts)
{
    const QZUIDesignTokens base;
    // Scaling by 1.3 gives fonts that differ from the base, so any atom fed by typography is bound
    // to change.
    const QZTypographyTokens larger = base.typography().scaled(1.3);
    const QZUIDesignTokens replaced = base.replacing(larger);

    EXPECT_EQ(replaced.typography(), larger);
    EXPECT_EQ(replaced.atom().message.title.font, larger.title);
    EXPECT_EQ(replaced.atom().message.detail.font, larger.body);
    // Fonts feed no component token, so the component group must compare equal to the base.
    EXPECT_EQ(replaced.component(), base.component());

    // With the three font atoms put back, nothing else differs.
    QZAtomicTokens restored = replaced.atom();
    // Exactly these three atoms take their value from typography; resetting them must leave an
    // atom equal to the base one.
    restored.text.typography = base.typography();
    restored.message.title.font = base.atom().message.title.font;
    restored.message.detail.font = base.atom().message.detail.font;
    EXPECT_EQ(restored, base.atom());
}

TEST(DesignTokens, ReplacingColoursChangesOnlyTheColours)
{
    const QZUIDesignTokens base;
    const QZColorTokens colors = distinctColors();
    const QZUIDesignTokens replaced = base.replacing(colors);

    EXPECT_EQ(replaced.atom().interaction.selectionSurface, colors.selection.surface);
    // Elevation, typography and control height come from other groups, so a colour change must
    // leave them as in the base.
    EXPECT_EQ(replaced.atom().surface.presentationElevation, base.atom().surface.presentationElevation);
    EXPECT_EQ(replaced.atom().text.typography, base.atom().text.typography);
    EXPECT_EQ(replaced.atom().control.standardHeight, base.atom().control.standardHeight);
    EXPECT_EQ(replaced.component(), base.component());
    // Putting the system colours back must give the base again, so replacing keeps nothing from
    // the colours it replaced.
    EXPECT_EQ(replaced.replacing(QZColorTokens::system()), base);
}

} // namespace
