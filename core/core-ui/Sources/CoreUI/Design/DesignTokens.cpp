/*
 * Builds the whole design by taking in the nine base groups and then deriving the atoms and
 * component tokens from them; replacing rebuilds through that same path.
 */
#include "DesignTokens.h"

// m_atom and m_component read the members, not the parameters, which have been moved from. This
// works only because those members are declared before m_atom and m_component.
QZUIDesignTokens::QZUIDesignTokens(QZColorTokens color, QZTypographyTokens typography, QZSpacingTokens spacing,
                                   QZShapeTokens shape, QZStrokeTokens stroke, QZIconTokens icon,
                                   QZElevationTokens elevation, QZAnimationTokens animation, QZOpacityTokens opacity)
    : m_color(std::move(color))
    , m_typography(std::move(typography))
    , m_spacing(spacing)
    , m_shape(shape)
    , m_stroke(stroke)
    , m_icon(icon)
    , m_elevation(std::move(elevation))
    , m_animation(animation)
    , m_opacity(opacity)
    , m_atom(QZAtomicTokens::derived(m_color, m_typography, m_spacing, m_shape, m_stroke, m_icon, m_elevation,
                                     m_animation, m_opacity))
    , m_component(QZComponentTokens::derived(m_atom))
{
}

// Going through the constructor re-derives the atoms and components from the new colours.
QZUIDesignTokens QZUIDesignTokens::replacing(const QZColorTokens &newColor) const
{
    return QZUIDesignTokens(newColor, m_typography, m_spacing, m_shape, m_stroke, m_icon, m_elevation, m_animation,
                            m_opacity);
}

QZUIDesignTokens QZUIDesignTokens::replacing(const QZTypographyTokens &newTypography) const
{
    return QZUIDesignTokens(m_color, newTypography, m_spacing, m_shape, m_stroke, m_icon, m_elevation, m_animation,
                            m_opacity);
}
