/*
 * Maps each SystemColor to a fixed pair of light and dark RGBA values and hands them out as a
 * DynamicColor. The table is indexed directly by the enum's value. A compile-time check ties each
 * row to its position, so a table whose rows are out of step with the enum fails to build.
 */
#include "SystemColors.h"

#include <array>

namespace CorvaneCoreUI {

namespace {

// Channels are integers from 0 to 255 and alpha is a fraction from 0 to 1. color() divides each
// channel by 255 to get Qt's float form; for example, 122 becomes about 0.478.
struct Rgba
{
    int red;
    int green;
    int blue;
    qreal alpha;

    QColor color() const { return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, float(alpha)); }
};

struct SystemColorValues
{
    SystemColor name;
    Rgba light;
    Rgba dark;
};

// The desktop's standard palette in both appearances; rows follow the order of SystemColor.
constexpr std::array<SystemColorValues, 16> systemColorTable{{
    {SystemColor::white, {255, 255, 255, 1.0}, {255, 255, 255, 1.0}},
    {SystemColor::black, {0, 0, 0, 1.0}, {0, 0, 0, 1.0}},
    {SystemColor::windowBackground, {236, 236, 236, 1.0}, {50, 50, 50, 1.0}},
    {SystemColor::controlBackground, {255, 255, 255, 1.0}, {30, 30, 30, 1.0}},
    {SystemColor::underPageBackground, {150, 150, 150, 0.9}, {40, 40, 40, 1.0}},
    {SystemColor::label, {0, 0, 0, 0.85}, {255, 255, 255, 0.85}},
    {SystemColor::secondaryLabel, {0, 0, 0, 0.5}, {255, 255, 255, 0.55}},
    {SystemColor::tertiaryLabel, {0, 0, 0, 0.26}, {255, 255, 255, 0.25}},
    {SystemColor::separator, {0, 0, 0, 0.1}, {255, 255, 255, 0.1}},
    {SystemColor::controlAccent, {0, 122, 255, 1.0}, {10, 132, 255, 1.0}},
    {SystemColor::selectedContentBackground, {0, 99, 225, 1.0}, {0, 88, 208, 1.0}},
    {SystemColor::selectedControlText, {0, 0, 0, 0.85}, {255, 255, 255, 0.85}},
    {SystemColor::systemBlue, {0, 122, 255, 1.0}, {10, 132, 255, 1.0}},
    {SystemColor::systemGreen, {40, 205, 65, 1.0}, {50, 215, 75, 1.0}},
    {SystemColor::systemOrange, {255, 149, 0, 1.0}, {255, 159, 10, 1.0}},
    {SystemColor::systemRed, {255, 59, 48, 1.0}, {255, 69, 58, 1.0}},
}};

// Evaluated at compile time over every row: if any row's name differs from its index, the build
// stops. This keeps the direct indexing in systemColor pointing at the named row.
static_assert([] {
    for (std::size_t index = 0; index < systemColorTable.size(); ++index) {
        if (int(systemColorTable[index].name) != int(index))
            return false;
    }
    return true;
}());

} // namespace

DynamicColor systemColor(SystemColor color)
{
    // There is no lookup or bounds check; the enum's value is the row index, and the static_assert
    // above guarantees that the row at that index names this colour.
    const SystemColorValues &values = systemColorTable[std::size_t(color)];
    return {values.light.color(), values.dark.color()};
}

} // namespace CorvaneCoreUI
