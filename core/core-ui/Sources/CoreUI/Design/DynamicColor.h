#pragma once

#include <QColor>

namespace CorvaneCoreUI {

// The two appearances the kit draws in. Qt 6.4 reports no system-wide dark mode, so the kit keeps the
// appearance itself; where nothing chooses one, the system appearance is light.
enum class Appearance { light, dark };

// A colour as the kit hands it to views: one value for each appearance, chosen where it is drawn. A colour that
// does not depend on the appearance holds the same value twice.
class DynamicColor
{
public:
    // A colour that is the same under every appearance.
    DynamicColor(const QColor &color) // NOLINT(google-explicit-constructor): a plain colour is a fixed colour
        : m_light(color)
        , m_dark(color)
    {
    }
    DynamicColor(const QColor &light, const QColor &dark)
        : m_light(light)
        , m_dark(dark)
    {
    }

    // The concrete colour to draw with under the given appearance.
    QColor qzResolvedCGColor(Appearance appearance) const { return appearance == Appearance::dark ? m_dark : m_light; }

    DynamicColor withAlphaComponent(qreal alpha) const;

    bool operator==(const DynamicColor &) const = default;

private:
    QColor m_light;
    QColor m_dark;
};

} // namespace CorvaneCoreUI
