/*
 * Declares the numeric base groups: spacing, corner radii, line widths, symbol sizes, shadows,
 * durations and opacities. Each is a plain aggregate with member-wise equality and a system()
 * default, written inline except the elevation default, which needs a system colour. The atomic
 * tokens copy or sum these values, so a changed default moves every atom built on it.
 */
#pragma once

#include <QSizeF>

#include <CoreUI/Design/DynamicColor.h>

// The numeric base token groups. Lengths are device-independent pixels, durations seconds, opacities 0 to 1.

struct QZSpacingTokens
{
    qreal tight;
    qreal compact;
    qreal standard;
    qreal spacious;

    bool operator==(const QZSpacingTokens &) const = default;
    static QZSpacingTokens system() { return {.tight = 4, .compact = 8, .standard = 16, .spacious = 24}; }
};

// Corner radii.
struct QZShapeTokens
{
    qreal nativeControl;
    qreal control;
    qreal card;
    qreal banner;
    qreal modal;

    bool operator==(const QZShapeTokens &) const = default;
    // nativeControl and control are both 6 but are separate fields, read by the control and
    // surface atoms respectively.
    static QZShapeTokens system() { return {.nativeControl = 6, .control = 6, .card = 8, .banner = 6, .modal = 12}; }
};

// Line widths.
struct QZStrokeTokens
{
    qreal separator;
    qreal standard;
    qreal emphasized;

    bool operator==(const QZStrokeTokens &) const = default;
    static QZStrokeTokens system() { return {.separator = 1, .standard = 1, .emphasized = 2}; }
};

// Symbol point sizes.
struct QZIconTokens
{
    qreal compact;
    qreal small;
    qreal standard;
    qreal large;
    qreal prominent;
    qreal hero;

    bool operator==(const QZIconTokens &) const = default;
    static QZIconTokens system()
    {
        return {.compact = 12, .small = 16, .standard = 18, .large = 24, .prominent = 28, .hero = 48};
    }
};

// A drop shadow under a surface.
struct QZElevationStyle
{
    CorvaneCoreUI::DynamicColor shadowColor;
    // Opacity from 0 to 1, held as float unlike the qreal fields around it.
    float shadowOpacity;
    qreal shadowRadius;
    QSizeF shadowOffset;

    bool operator==(const QZElevationStyle &) const = default;
};

struct QZElevationTokens
{
    QZElevationStyle raisedSurface;

    bool operator==(const QZElevationTokens &) const = default;
    static QZElevationTokens system();
};

struct QZAnimationTokens
{
    double quick;
    double standard;
    double emphasized;

    bool operator==(const QZAnimationTokens &) const = default;
    static QZAnimationTokens system() { return {.quick = 0.12, .standard = 0.16, .emphasized = 0.24}; }

    // Reduced motion zeroes any duration rather than shortening it; otherwise the duration passes
    // through.
    static double resolvedDuration(double duration, bool reducesMotion) { return reducesMotion ? 0.0 : duration; }
};

struct QZOpacityTokens
{
    qreal overlayDimming;
    qreal overlayDimmingIncreasedContrast;
    qreal statusSurface;
    qreal statusBorder;
    qreal controlDisabled;
    qreal controlHover;
    qreal controlPressed;
    qreal surfaceBorder;

    bool operator==(const QZOpacityTokens &) const = default;
    static QZOpacityTokens system()
    {
        // The increased-contrast dimming, 0.34, is set above the normal 0.22.
        return {.overlayDimming = 0.22,
                .overlayDimmingIncreasedContrast = 0.34,
                .statusSurface = 0.1,
                .statusBorder = 0.38,
                .controlDisabled = 0.45,
                .controlHover = 0.9,
                .controlPressed = 0.75,
                .surfaceBorder = 0.65};
    }
};
