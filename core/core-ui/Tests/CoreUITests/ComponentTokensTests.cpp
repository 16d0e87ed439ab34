/*
 * Checks how component metrics are derived from atomic tokens. The system set equals the
 * derivation from the system atoms, and changing one source (spacing, icons or animation) moves
 * the metrics built on it, while fonts and colours move none. Most tests change a single input
 * through the fixture helpers and compare against fixed expected values.
 */
#include <CoreUI/Design/ComponentTokens.h>

#include "DesignTokenFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace CoreUITesting;

TEST(ComponentTokens, SystemMetricsAreDerivedFromTheSystemAtoms)
{
    const QZComponentTokens system = QZComponentTokens::system();
    // The system component set must equal the set derived from the system atoms, so it has no
    // separately kept values.
    EXPECT_EQ(system, QZComponentTokens::derived(QZAtomicTokens::system()));
    EXPECT_EQ(system.settingsRow.minimumHeight, 44);
    EXPECT_EQ(system.formControl.expandedTextAreaHeight, 112);
    EXPECT_EQ(system.identitySummary.compact.avatarSize, 44);
    EXPECT_EQ(system.button.symbolSize, 14);
}

TEST(ComponentTokens, SpacingReachesEveryMetricBuiltOnIt)
{
    // Several expectations here differ from the system values checked above, e.g.
    // settingsRow.minimumHeight 36 against 44 and expandedTextAreaHeight 80 against 112, so each
    // one shows the metric really reads the spacing passed in.
    const QZComponentTokens component = tokensWithSpacing({2, 4, 8, 12}).component();
    EXPECT_EQ(component.form.horizontalInset, 12);
    EXPECT_EQ(component.workspacePage.horizontalInset, 16);
    EXPECT_EQ(component.navigationSidebar.rowHeight, 32);
    EXPECT_EQ(component.navigationSidebar.selectionVerticalInset, 2);
    EXPECT_EQ(component.settingsRow.minimumHeight, 36);
    EXPECT_EQ(component.formControl.expandedTextAreaHeight, 80);
    EXPECT_EQ(component.actionPopover.contentInsets, QMarginsF(4, 4, 4, 4));
    EXPECT_EQ(component.contentPanel.grouped.contentInsets, QMarginsF(8, 8, 8, 8));
    // The plain panel has no insets whatever the spacing is.
    EXPECT_EQ(component.contentPanel.plain.contentInsets, QMarginsF());
}

TEST(ComponentTokens, IconSizesReachControlDerivedMetrics)
{
    QZIconTokens icon = QZIconTokens::system();
    icon.prominent = 32;
    // Only the prominent icon size changes, to 32, and the four metrics built on it follow it.
    const QZComponentTokens component = tokensWithIcons(icon).component();
    EXPECT_EQ(component.actionPopover.rowHeight, 36);
    EXPECT_EQ(component.pageStack.backButtonSize, 32);
    EXPECT_EQ(component.iconButton.standardFrameSize, 32);
    EXPECT_EQ(component.oneTimeCodeInput.slotSize, 32);
}

TEST(ComponentTokens, HalvesOfOddSumsFallOnHalfPoints)
{
    QZIconTokens icon = QZIconTokens::system();
    icon.compact = 13;
    const QZComponentTokens component = tokensWithIcons(icon).component();
    // With compact at 13 the expected 14.5 is not a whole number, so these metrics keep half
    // points instead of rounding to an integer.
    EXPECT_EQ(component.button.symbolSize, 14.5);
    EXPECT_EQ(component.iconButton.standardSymbolSize, 14.5);
    EXPECT_EQ(component.navigationSidebar.symbolSize, 14.5);
}

TEST(ComponentTokens, AnimationReachesTransitionsAndToasts)
{
    // Three different durations let each expectation show which animation field feeds it:
    // transitions and toast presentation read 0.3, and toast dismissal reads 0.05.
    const QZUIDesignTokens tokens(QZColorTokens::system(), QZTypographyTokens::system(), QZSpacingTokens::system(),
                                  QZShapeTokens::system(), QZStrokeTokens::system(), QZIconTokens::system(),
                                  QZElevationTokens::system(), QZAnimationTokens{0.05, 0.3, 0.5});
    EXPECT_EQ(tokens.component().pageStack.transitionDuration, 0.3);
    EXPECT_EQ(tokens.component().toast.presentationDuration, 0.3);
    EXPECT_EQ(tokens.component().toast.dismissalDuration, 0.05);
}

TEST(ComponentTokens, FontsAndColoursLeaveEveryMetricUnchanged)
{
    const QZComponentTokens system = QZComponentTokens::system();
    EXPECT_EQ(QZUIDesignTokens(distinctColors()).component(), system);
    // Neither distinct colours nor fonts scaled by 1.3 change any metric; the component set still
    // equals the system one.
    EXPECT_EQ(QZUIDesignTokens(QZColorTokens::system(), QZTypographyTokens::system().scaled(1.3)).component(), system);
}

TEST(ComponentTokens, SplitLayoutKeepsWithinItsLimits)
{
    const QZSplitLayoutMetrics split = QZComponentTokens::system().splitLayout;
    EXPECT_GT(split.minimumSidebarWidth, 0);
    EXPECT_GT(split.minimumDetailWidth, 0);
    EXPECT_GT(split.preferredSidebarFraction, 0);
    EXPECT_LT(split.preferredSidebarFraction, 1);
    // These bounds are what a split view needs to place its sidebar: positive minimums, a fraction
    // strictly between 0 and 1, and a maximum that is not below the minimum.
    EXPECT_LE(split.minimumSidebarWidth, split.maximumSidebarWidth);
}

} // namespace
