/*
 * Turns the nine base token groups into the atoms views read. Each atom field is a copy of one
 * base token or the sum of two, and nothing is scaled or clamped. system() feeds derived() the
 * default of every group, so a changed base default reaches every atom that reads it. The tone
 * lookups of Text and Symbol pick a field through a static table of member pointers indexed by the
 * enum's numeric value, so each table must list its fields in the order the enum declares its
 * values.
 */
#include "AtomicTokens.h"

namespace {

// The only literal values among the atoms.
constexpr int messageTitleMaximumNumberOfLines = 2;
constexpr int messageDetailMaximumNumberOfLines = 4;

} // namespace

// Control heights are the only sums. With the system() bases (icon small 16 and prominent 28,
// spacing tight 4 and spacious 24) they come to mini 16 + 4 = 20, small 24, standard 28 and large
// 28 + 4 = 32. Small is taken from spacing, not from an icon size. Every field is computed from
// the arguments alone, so equal inputs give results equal under the defaulted operator==.
QZAtomicTokens QZAtomicTokens::derived(const QZColorTokens &color, const QZTypographyTokens &typography,
                                       const QZSpacingTokens &spacing, const QZShapeTokens &shape,
                                       const QZStrokeTokens &stroke, const QZIconTokens &icon,
                                       const QZElevationTokens &elevation, const QZAnimationTokens &animation,
                                       const QZOpacityTokens &opacity)
{
    // Several atoms share one token. pageBackground and primaryBackground are both
    // background.primary, and navigation and content symbols are both content.secondary. Muted
    // text and muted symbols are content.tertiary, and the accent feeds text, focus borders and
    // interaction alike. The message fonts are fixed here at the title and body roles with
    // standard emphasis.
    return {
        .text =
            {
                .typography = typography,
                .primary = color.content.primary,
                .secondary = color.content.secondary,
                .muted = color.content.tertiary,
                .accent = color.interaction.accent,
                .info = color.status.info,
                .success = color.status.success,
                .warning = color.status.warning,
                .destructive = color.status.destructive,
            },
        .layout =
            {
                .tight = spacing.tight,
                .compact = spacing.compact,
                .standard = spacing.standard,
                .spacious = spacing.spacious,
            },
        .control =
            {
                .miniHeight = icon.small + spacing.tight,
                .smallHeight = spacing.spacious,
                .standardHeight = icon.prominent,
                .largeHeight = icon.prominent + spacing.tight,
                .cornerRadius = shape.nativeControl,
                .borderWidth = stroke.standard,
                .focusedBorderWidth = stroke.emphasized,
                .backgroundColor = color.background.elevated,
                .borderColor = color.border.separator,
                .focusedBorderColor = color.interaction.accent,
                .errorBorderColor = color.status.destructive,
            },
        .surface =
            {
                .pageBackground = color.background.primary,
                .primaryBackground = color.background.primary,
                .elevatedBackground = color.background.elevated,
                .subtleBackground = color.background.subtle,
                .recessedBackground = color.background.recessed,
                .controlCornerRadius = shape.control,
                .cardCornerRadius = shape.card,
                .bannerCornerRadius = shape.banner,
                .modalCornerRadius = shape.modal,
                .separatorWidth = stroke.separator,
                .borderWidth = stroke.standard,
                .emphasizedBorderWidth = stroke.emphasized,
                .borderColor = color.border.separator,
                .presentationElevation = elevation.raisedSurface,
                .borderOpacity = opacity.surfaceBorder,
            },
        .message =
            {
                .title = {typography.font(QZTextRole::title, QZTextEmphasis::standard), color.content.primary},
                .detail = {typography.font(QZTextRole::body, QZTextEmphasis::standard), color.content.secondary},
                .contentSpacing = spacing.compact,
                .titleMaximumNumberOfLines = messageTitleMaximumNumberOfLines,
                .detailMaximumNumberOfLines = messageDetailMaximumNumberOfLines,
            },
        .symbol =
            {
                .compact = icon.compact,
                .small = icon.small,
                .standard = icon.standard,
                .large = icon.large,
                .prominent = icon.prominent,
                .hero = icon.hero,
                .navigation = {color.content.secondary},
                .content = {color.content.secondary},
                .muted = {color.content.tertiary},
                .selected = {color.selection.onBackground},
                .accent = {color.interaction.accent},
                .info = {color.status.info},
                .success = {color.status.success},
                .warning = {color.status.warning},
                .destructive = {color.status.destructive},
            },
        .motion =
            {
                .quick = animation.quick,
                .standard = animation.standard,
                .emphasized = animation.emphasized,
            },
        .interaction =
            {
                .accent = color.interaction.accent,
                .primaryAction = color.interaction.primaryAction,
                .primaryActionHover = color.interaction.primaryActionHover,
                .primaryActionPressed = color.interaction.primaryActionPressed,
                .onPrimaryAction = color.interaction.onPrimaryAction,
                .selectionBackground = color.selection.background,
                .onSelectionBackground = color.selection.onBackground,
                .selectionSurface = color.selection.surface,
                .selectionBorder = color.selection.border,
                .selectionIndicator = color.selection.indicator,
                .info = color.status.info,
                .success = color.status.success,
                .warning = color.status.warning,
                .destructive = color.status.destructive,
                .dimming = color.overlay.dimming,
                .overlayDimmingOpacity = opacity.overlayDimming,
                .overlayDimmingIncreasedContrastOpacity = opacity.overlayDimmingIncreasedContrast,
                .statusSurfaceOpacity = opacity.statusSurface,
                .statusBorderOpacity = opacity.statusBorder,
                .disabledOpacity = opacity.controlDisabled,
                .hoverOpacity = opacity.controlHover,
                .pressedOpacity = opacity.controlPressed,
            },
    };
}

// Builds a new value on each call from fresh base defaults; nothing here caches it.
QZAtomicTokens QZAtomicTokens::system()
{
    // The nine arguments have distinct types bound to const references, so passing them out of
    // order fails to compile rather than mixing groups.
    return derived(QZColorTokens::system(), QZTypographyTokens::system(), QZSpacingTokens::system(),
                   QZShapeTokens::system(), QZStrokeTokens::system(), QZIconTokens::system(),
                   QZElevationTokens::system(), QZAnimationTokens::system(), QZOpacityTokens::system());
}

// Pairs a font built from the role, emphasis and variant with the colour that color(tone) picks.
// With every default left in place, it gives the role's standard font in the primary colour.
QZTextAtomStyle QZAtomicTokens::Text::style(QZTextRole role, QZTextTone tone, QZTextEmphasis emphasis,
                                            QZTextVariant variant) const
{
    return {typography.font(role, emphasis, variant), color(tone)};
}

// Always builds the standard variant; the colour comes from the status overload of color().
QZTextAtomStyle QZAtomicTokens::Text::statusStyle(QZTextRole role, QZTextStatusTone status,
                                                  QZTextEmphasis emphasis) const
{
    return {typography.font(role, emphasis, QZTextVariant::standard), color(status)};
}

// Indexes the table by the tone's numeric value. For example, muted is the third enumerator, value
// 2, so it selects &Text::muted, which derived() fills from content.tertiary. The reference
// returned points into this Text and lives only as long as it does.
const QZAtomicTokens::Color &QZAtomicTokens::Text::color(QZTextTone tone) const
{
    static constexpr std::array<Color Text::*, 4> byTone{&Text::primary, &Text::secondary, &Text::muted, &Text::accent};
    return this->*byTone[std::size_t(tone)];
}

// Same scheme as the tone overload: info 0, success 1, warning 2 and destructive 3, each naming
// the like-named field.
const QZAtomicTokens::Color &QZAtomicTokens::Text::color(QZTextStatusTone status) const
{
    static constexpr std::array<Color Text::*, 4> byStatus{&Text::info, &Text::success, &Text::warning,
                                                           &Text::destructive};
    return this->*byStatus[std::size_t(status)];
}

// Seven entries for the seven QZSymbolTone values, in their declared order. For example, info,
// value 3, selects &Symbol::info. The reference returned points into this Symbol.
const QZSymbolAtomStyle &QZAtomicTokens::Symbol::style(QZSymbolTone tone) const
{
    static constexpr std::array<QZSymbolAtomStyle Symbol::*, 7> byTone{
        &Symbol::content, &Symbol::muted,   &Symbol::accent,     &Symbol::info,
        &Symbol::success, &Symbol::warning, &Symbol::destructive};
    return this->*byTone[std::size_t(tone)];
}
