/*
 * Declares the atomic tokens views read: a font-and-colour pair for labels, a tint for symbols,
 * the tone enums that pick among atoms, and QZAtomicTokens, whose eight nested groups derived()
 * fills from the base, colour and typography tokens. Every struct defaults operator== member by
 * member, so a whole token set or a single group can be compared to tell whether anything changed.
 */
#pragma once

#include <CoreUI/Design/BaseTokens.h>
#include <CoreUI/Design/ColorTokens.h>
#include <CoreUI/Design/TypographyTokens.h>

// The font and colour a label is made with.
struct QZTextAtomStyle
{
    QFont font;
    CorvaneCoreUI::DynamicColor color;
    bool operator==(const QZTextAtomStyle &) const = default;
};

// The tint given to symbol images.
struct QZSymbolAtomStyle
{
    CorvaneCoreUI::DynamicColor color;
    bool operator==(const QZSymbolAtomStyle &) const = default;
};

// Text::color indexes a table by this enum's value, so adding or reordering values needs the same
// change to that table and to allTextTones.
enum class QZTextTone { primary, secondary, muted, accent };
// Every tone in declared order, for callers that iterate all tones.
inline constexpr std::array<QZTextTone, 4> allTextTones{QZTextTone::primary, QZTextTone::secondary, QZTextTone::muted,
                                                        QZTextTone::accent};

// Same ordering rule as QZTextTone, applied to the status overload of Text::color.
enum class QZTextStatusTone { info, success, warning, destructive };
inline constexpr std::array<QZTextStatusTone, 4> allTextStatusTones{
    QZTextStatusTone::info, QZTextStatusTone::success, QZTextStatusTone::warning, QZTextStatusTone::destructive};

// The order must match the seven-entry table in Symbol::style.
enum class QZSymbolTone { standard, muted, accent, info, success, warning, destructive };

// What views read: every field is derived from the nine base groups, never written by hand.
struct QZAtomicTokens
{
    using Color = CorvaneCoreUI::DynamicColor;

    struct Text
    {
        // Held whole rather than as fonts, so style() and statusStyle() can build a font for any
        // role, emphasis and variant on request.
        QZTypographyTokens typography;
        Color primary;
        Color secondary;
        Color muted;
        Color accent;
        Color info;
        Color success;
        Color warning;
        Color destructive;

        bool operator==(const Text &) const = default;

        QZTextAtomStyle style(QZTextRole role, QZTextTone tone = QZTextTone::primary,
                              QZTextEmphasis emphasis = QZTextEmphasis::standard,
                              QZTextVariant variant = QZTextVariant::standard) const;
        QZTextAtomStyle statusStyle(QZTextRole role, QZTextStatusTone status,
                                    QZTextEmphasis emphasis = QZTextEmphasis::standard) const;
        const Color &color(QZTextTone tone) const;
        const Color &color(QZTextStatusTone status) const;
    };

    struct Layout
    {
        qreal tight;
        qreal compact;
        qreal standard;
        qreal spacious;
        bool operator==(const Layout &) const = default;
    };

    struct Control
    {
        qreal miniHeight;
        qreal smallHeight;
        qreal standardHeight;
        qreal largeHeight;
        // Taken from shape.nativeControl, a separate token from surface.controlCornerRadius
        // (shape.control). Both are 6 under the system shapes but can differ.
        qreal cornerRadius;
        qreal borderWidth;
        qreal focusedBorderWidth;
        Color backgroundColor;
        Color borderColor;
        Color focusedBorderColor;
        Color errorBorderColor;
        bool operator==(const Control &) const = default;
    };

    struct Surface
    {
        // derived() fills this from the same token as primaryBackground.
        Color pageBackground;
        Color primaryBackground;
        Color elevatedBackground;
        Color subtleBackground;
        Color recessedBackground;
        qreal controlCornerRadius;
        qreal cardCornerRadius;
        qreal bannerCornerRadius;
        qreal modalCornerRadius;
        qreal separatorWidth;
        qreal borderWidth;
        qreal emphasizedBorderWidth;
        Color borderColor;
        QZElevationStyle presentationElevation;
        qreal borderOpacity;
        bool operator==(const Surface &) const = default;
    };

    // A title and detail block.
    struct Message
    {
        QZTextAtomStyle title;
        QZTextAtomStyle detail;
        qreal contentSpacing;
        // 2 and 4 under derived().
        int titleMaximumNumberOfLines;
        int detailMaximumNumberOfLines;
        bool operator==(const Message &) const = default;
    };

    struct Symbol
    {
        // Copied from QZIconTokens: 12, 16, 18, 24, 28 and 48 under the system defaults.
        qreal compact;
        qreal small;
        qreal standard;
        qreal large;
        qreal prominent;
        qreal hero;
        QZSymbolAtomStyle navigation;
        QZSymbolAtomStyle content;
        QZSymbolAtomStyle muted;
        QZSymbolAtomStyle selected;
        QZSymbolAtomStyle accent;
        QZSymbolAtomStyle info;
        QZSymbolAtomStyle success;
        QZSymbolAtomStyle warning;
        QZSymbolAtomStyle destructive;
        bool operator==(const Symbol &) const = default;

        // `standard` is the content style; `navigation` and `selected` are read as fields only.
        const QZSymbolAtomStyle &style(QZSymbolTone tone) const;
    };

    // Durations in seconds.
    struct Motion
    {
        double quick;
        double standard;
        double emphasized;
        bool operator==(const Motion &) const = default;

        // Returns 0 when motion is reduced, else the duration unchanged; for example, 0.16 with
        // reducesMotion gives 0.0.
        static double resolvedDuration(double duration, bool reducesMotion)
        {
            return QZAnimationTokens::resolvedDuration(duration, reducesMotion);
        }
    };

    struct Interaction
    {
        // Gathers colours from the interaction, selection, status and overlay colour groups, plus
        // the matching opacities from 0 to 1.
        Color accent;
        Color primaryAction;
        Color primaryActionHover;
        Color primaryActionPressed;
        Color onPrimaryAction;
        Color selectionBackground;
        Color onSelectionBackground;
        Color selectionSurface;
        Color selectionBorder;
        Color selectionIndicator;
        Color info;
        Color success;
        Color warning;
        Color destructive;
        Color dimming;
        qreal overlayDimmingOpacity;
        qreal overlayDimmingIncreasedContrastOpacity;
        qreal statusSurfaceOpacity;
        qreal statusBorderOpacity;
        qreal disabledOpacity;
        qreal hoverOpacity;
        qreal pressedOpacity;
        bool operator==(const Interaction &) const = default;
    };

    Text text;
    Layout layout;
    Control control;
    Surface surface;
    Message message;
    Symbol symbol;
    Motion motion;
    Interaction interaction;

    bool operator==(const QZAtomicTokens &) const = default;

    // Takes every base group as an argument, so a changed token set is made by passing changed
    // groups.
    static QZAtomicTokens derived(const QZColorTokens &color, const QZTypographyTokens &typography,
                                  const QZSpacingTokens &spacing, const QZShapeTokens &shape,
                                  const QZStrokeTokens &stroke, const QZIconTokens &icon,
                                  const QZElevationTokens &elevation, const QZAnimationTokens &animation,
                                  const QZOpacityTokens &opacity);
    static QZAtomicTokens system();
};
