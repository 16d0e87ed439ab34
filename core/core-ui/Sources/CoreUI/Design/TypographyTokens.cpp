/*
 * Defines the four role fonts, how a role's font is picked with an emphasis and a variant, and how
 * all fonts are scaled by a factor. A table of member pointers indexed by QZTextRole gives each
 * role its field and its default monospaced weight. Emphasis maps to an optional weight that
 * overrides the role's own.
 */
#include "TypographyTokens.h"

#include <CoreUI/Design/SystemFonts.h>

using CorvaneCoreUI::qzScaled;

namespace {

struct RoleFont
{
    // Points to the QZTypographyTokens field that holds this role's font.
    QFont QZTypographyTokens::*font;
    // The weight of the role's monospaced font when no emphasis is asked for.
    QFont::Weight monospacedWeight;
};

// Indexed by the role's enum value, so the rows follow QZTextRole's order.
constexpr std::array<RoleFont, 4> roleTable{{
    {&QZTypographyTokens::display, QFont::DemiBold},
    {&QZTypographyTokens::title, QFont::DemiBold},
    {&QZTypographyTokens::body, QFont::Normal},
    {&QZTypographyTokens::caption, QFont::Normal},
}};

// Indexed by QZTextEmphasis. standard has no override and keeps the role font's own weight, while
// medium and strong set Medium and DemiBold.
constexpr std::array<std::optional<QFont::Weight>, 3> emphasisWeights{std::nullopt, QFont::Medium, QFont::DemiBold};

} // namespace

QZTypographyTokens QZTypographyTokens::system()
{
    return {
        .display = CorvaneCoreUI::systemFont(24, QFont::DemiBold),
        .title = CorvaneCoreUI::systemFont(16, QFont::DemiBold),
        .body = CorvaneCoreUI::preferredFont(CorvaneCoreUI::PreferredTextStyle::body),
        .caption = CorvaneCoreUI::preferredFont(CorvaneCoreUI::PreferredTextStyle::caption1),
    };
}

const QFont &QZTypographyTokens::font(QZTextRole role) const
{
    return this->*roleTable[std::size_t(role)].font;
}

QFont QZTypographyTokens::font(QZTextRole role, QZTextEmphasis emphasis, QZTextVariant variant) const
{
    const QFont &roleFont = font(role);
    const std::optional<QFont::Weight> weight = emphasisWeights[std::size_t(emphasis)];
    // The monospaced font is built anew from the role font's pixel size, so only the size carries
    // over. Without emphasis it takes the role's weight from the table; for example, title becomes
    // a DemiBold monospaced font.
    if (variant == QZTextVariant::monospaced) {
        return CorvaneCoreUI::monospacedSystemFont(roleFont.pixelSize(),
                                                   weight.value_or(roleTable[std::size_t(role)].monospacedWeight));
    }
    if (!weight)
        return roleFont;
    QFont emphasized = roleFont;
    emphasized.setWeight(*weight);
    return emphasized;
}

QZTypographyTokens QZTypographyTokens::scaled(qreal factor) const
{
    // A factor of exactly 1.0 returns a copy untouched and skips the rounding in qzScaled.
    if (factor == 1.0)
        return *this;
    return {qzScaled(display, factor), qzScaled(title, factor), qzScaled(body, factor), qzScaled(caption, factor)};
}

std::optional<QFont> QZTypographyTokens::baseFont(const QFont &matching, const QZTypographyTokens &resolved) const
{
    // The first role whose resolved font equals `matching` wins. If two roles resolve to equal
    // fonts, the earlier role's base font is returned.
    for (QZTextRole role : allTextRoles) {
        if (resolved.font(role) == matching)
            return font(role);
    }
    return std::nullopt;
}

namespace CorvaneCoreUI {

QFont qzScaled(const QFont &font, qreal factor)
{
    QFont scaled = font;
    // For example, 13 px at a factor of 1.15 gives 14.95, which rounds to 15. Any result that
    // rounds below 1 becomes 1.
    scaled.setPixelSize(nearestPixelSize(font.pixelSize() * factor));
    return scaled;
}

} // namespace CorvaneCoreUI
