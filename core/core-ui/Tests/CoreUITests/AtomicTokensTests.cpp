/*
 * Tests atomic design tokens derived from base spacing, typography and colour groups: control
 * heights, text and symbol styles, message limits and motion durations. Fixtures build token sets
 * with chosen spacing, or with a distinct colour in every slot, so each derived value can be
 * matched to exactly one source.
 */
#include <CoreUI/Design/AtomicTokens.h>

#include "DesignTokenFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace CoreUITesting;

TEST(AtomicTokens, ControlHeightsAreSumsOfIconAndSpacing)
{
    struct Case
    {
        const char *name;
        QZSpacingTokens spacing;
        qreal mini, small, standard, large;
    };
    // From system to wider, the heights change by +2, +6, 0 and +2: mini 20 to 22, small 24 to 30,
    // standard unchanged at 28, large 32 to 34.
    const Case table[] = {
        {"system", QZSpacingTokens::system(), 20, 24, 28, 32},
        // The small height then exceeds the standard height: nothing orders them.
        {"wider", {.tight = 6, .compact = 8, .standard = 16, .spacious = 30}, 22, 30, 28, 34},
    };
    for (const Case &row : table) {
        SCOPED_TRACE(row.name);
        const QZAtomicTokens::Control control = tokensWithSpacing(row.spacing).atom().control;
        EXPECT_EQ(control.miniHeight, row.mini);
        EXPECT_EQ(control.smallHeight, row.small);
        EXPECT_EQ(control.standardHeight, row.standard);
        EXPECT_EQ(control.largeHeight, row.large);
    }
}

TEST(AtomicTokens, TextStylesPairTheRoleFontWithTheToneColour)
{
    const QZAtomicTokens atom = QZAtomicTokens::system();
    const QZTypographyTokens &typography = atom.text.typography;

    // The body style with no other arguments equals the body font in the primary colour, so
    // primary tone and standard emphasis are its defaults.
    EXPECT_EQ(atom.text.style(QZTextRole::body), (QZTextAtomStyle{typography.body, atom.text.primary}));
    EXPECT_EQ(atom.text.style(QZTextRole::caption, QZTextTone::muted, QZTextEmphasis::strong),
              (QZTextAtomStyle{typography.font(QZTextRole::caption, QZTextEmphasis::strong), atom.text.muted}));
    // A monospaced title still keeps the DemiBold weight.
    EXPECT_EQ(
        atom.text.style(QZTextRole::title, QZTextTone::primary, QZTextEmphasis::standard, QZTextVariant::monospaced)
            .font.weight(),
        QFont::DemiBold);
    // statusStyle takes its colour from the status group of the system colours, not from the text
    // tones.
    EXPECT_EQ(atom.text.statusStyle(QZTextRole::body, QZTextStatusTone::warning),
              (QZTextAtomStyle{typography.body, QZColorTokens::system().status.warning}));
}

TEST(AtomicTokens, EveryToneHasItsOwnColourSource)
{
    // Every slot holds a different colour, so a tone wired to the wrong source fails equality.
    const QZColorTokens colors = distinctColors();
    const QZUIDesignTokens tokens(colors);
    const QZAtomicTokens &atom = tokens.atom();

    // The muted tone reads content.tertiary, and accent reads the interaction group.
    const std::pair<QZTextTone, CorvaneCoreUI::DynamicColor> tones[] = {
        {QZTextTone::primary, colors.content.primary},
        {QZTextTone::secondary, colors.content.secondary},
        {QZTextTone::muted, colors.content.tertiary},
        {QZTextTone::accent, colors.interaction.accent}};
    for (const auto &[tone, color] : tones)
        EXPECT_EQ(atom.text.color(tone), color) << int(tone);

    // The standard symbol tone uses content.secondary, not content.primary.
    const std::pair<QZSymbolTone, CorvaneCoreUI::DynamicColor> symbols[] = {
        {QZSymbolTone::standard, colors.content.secondary},    {QZSymbolTone::muted, colors.content.tertiary},
        {QZSymbolTone::accent, colors.interaction.accent},     {QZSymbolTone::info, colors.status.info},
        {QZSymbolTone::success, colors.status.success},        {QZSymbolTone::warning, colors.status.warning},
        {QZSymbolTone::destructive, colors.status.destructive}};
    for (const auto &[tone, color] : symbols)
        EXPECT_EQ(atom.symbol.style(tone).color, color) << int(tone);

    EXPECT_EQ(atom.control.focusedBorderColor, colors.interaction.accent);
    EXPECT_EQ(atom.symbol.selected.color, colors.selection.onBackground);
    EXPECT_EQ(atom.interaction.selectionSurface, colors.selection.surface);
    EXPECT_EQ(atom.interaction.primaryActionHover, colors.interaction.primaryActionHover);
}

TEST(AtomicTokens, MessageLineLimitsDoNotFollowTheBaseGroups)
{
    // Spacing {1, 2, 3, 4} fills tight, compact, standard and spacious in that order; the line
    // limits stay at 2 and 4 under it.
    const QZAtomicTokens wide = tokensWithSpacing({1, 2, 3, 4}).atom();
    EXPECT_EQ(wide.message.titleMaximumNumberOfLines, 2);
    EXPECT_EQ(wide.message.detailMaximumNumberOfLines, 4);
    EXPECT_EQ(wide.message.contentSpacing, 2);
}

TEST(AtomicTokens, ReducedMotionResolvesEveryDurationToZero)
{
    // With reduced motion, 0.24 becomes 0; without it, the duration passes through unchanged.
    EXPECT_EQ(QZAtomicTokens::Motion::resolvedDuration(0.24, true), 0.0);
    EXPECT_EQ(QZAtomicTokens::Motion::resolvedDuration(0.24, false), 0.24);
}

} // namespace
