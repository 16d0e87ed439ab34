#pragma once

#include <CoreUI/Design/AtomicTokens.h>
#include <CoreUI/Design/ComponentTokens.h>

// The whole design as one value: nine base groups and the atoms and component metrics derived from them when the
// value is built, so the derived groups can never disagree with the base groups.
class QZUIDesignTokens
{
public:
    // Every group defaults to its `system` value, so a caller passes only what it changes.
    explicit QZUIDesignTokens(
        QZColorTokens color = QZColorTokens::system(), QZTypographyTokens typography = QZTypographyTokens::system(),
        QZSpacingTokens spacing = QZSpacingTokens::system(), QZShapeTokens shape = QZShapeTokens::system(),
        QZStrokeTokens stroke = QZStrokeTokens::system(), QZIconTokens icon = QZIconTokens::system(),
        QZElevationTokens elevation = QZElevationTokens::system(),
        QZAnimationTokens animation = QZAnimationTokens::system(), QZOpacityTokens opacity = QZOpacityTokens::system());

    static QZUIDesignTokens system() { return QZUIDesignTokens(); }

    QZUIDesignTokens replacing(const QZColorTokens &newColor) const;
    QZUIDesignTokens replacing(const QZTypographyTokens &newTypography) const;

    const QZColorTokens &color() const { return m_color; }
    const QZTypographyTokens &typography() const { return m_typography; }
    const QZSpacingTokens &spacing() const { return m_spacing; }
    const QZShapeTokens &shape() const { return m_shape; }
    const QZStrokeTokens &stroke() const { return m_stroke; }
    const QZIconTokens &icon() const { return m_icon; }
    const QZElevationTokens &elevation() const { return m_elevation; }
    const QZAnimationTokens &animation() const { return m_animation; }
    const QZOpacityTokens &opacity() const { return m_opacity; }
    const QZAtomicTokens &atom() const { return m_atom; }
    const QZComponentTokens &component() const { return m_component; }

    bool operator==(const QZUIDesignTokens &) const = default;

private:
    QZColorTokens m_color;
    QZTypographyTokens m_typography;
    QZSpacingTokens m_spacing;
    QZShapeTokens m_shape;
    QZStrokeTokens m_stroke;
    QZIconTokens m_icon;
    QZElevationTokens m_elevation;
    QZAnimationTokens m_animation;
    QZOpacityTokens m_opacity;
    QZAtomicTokens m_atom;
    QZComponentTokens m_component;
};
