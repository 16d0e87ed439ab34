/*
 * Builds the kit's default colours from system colours, and defines the fallback chain of the
 * interaction colours and the pairing of a light and a dark colour. system() passes every action
 * colour explicitly, so the fallbacks act only for callers that leave some empty.
 */
#include "ColorTokens.h"

#include <CoreUI/Design/SystemColors.h>

using CorvaneCoreUI::Appearance;
using CorvaneCoreUI::SystemColor;
using CorvaneCoreUI::systemColor;

// Members initialise in declaration order, so this->primaryAction is set before the hover fallback
// reads it, and hover is set before pressed; reordering the members would break the chain. For
// example, Interaction(a, nullopt, h, nullopt) gives primaryAction a, hover h and pressed h. An
// empty onPrimaryAction becomes white.
QZColorTokens::Interaction::Interaction(Color accent, std::optional<Color> primaryAction,
                                        std::optional<Color> primaryActionHover,
                                        std::optional<Color> primaryActionPressed, std::optional<Color> onPrimaryAction)
    : accent(accent)
    , primaryAction(primaryAction.value_or(accent))
    , primaryActionHover(primaryActionHover.value_or(this->primaryAction))
    , primaryActionPressed(primaryActionPressed.value_or(this->primaryActionHover))
    , onPrimaryAction(onPrimaryAction.value_or(systemColor(SystemColor::white)))
{
}

// Resolves each input under its own appearance and pairs the results. An input that itself adapts
// keeps only its light side in light and its dark side in dark.
QZColorTokens::Color QZColorTokens::adaptive(const Color &light, const Color &dark)
{
    return Color(light.qzResolvedCGColor(Appearance::light), dark.qzResolvedCGColor(Appearance::dark));
}

QZColorTokens QZColorTokens::system()
{
    // Shared by the interaction colours and by the selection surface, border and indicator.
    const Color accent = systemColor(SystemColor::controlAccent);
    return QZColorTokens{
        .background =
            {
                .primary = adaptive(systemColor(SystemColor::white), systemColor(SystemColor::windowBackground)),
                .elevated = systemColor(SystemColor::controlBackground),
                .recessed = systemColor(SystemColor::underPageBackground),
                .subtle = adaptive(QColor::fromRgbF(0.91f, 0.91f, 0.91f), QColor::fromRgbF(0.18f, 0.18f, 0.18f)),
            },
        .content =
            {
                .primary = systemColor(SystemColor::label),
                .secondary = systemColor(SystemColor::secondaryLabel),
                .tertiary = systemColor(SystemColor::tertiaryLabel),
            },
        .border = {.separator = systemColor(SystemColor::separator)},
        .interaction = Interaction(accent, accent, accent, accent, systemColor(SystemColor::white)),
        .selection =
            {
                .background = systemColor(SystemColor::selectedContentBackground),
                .onBackground = systemColor(SystemColor::selectedControlText),
                .surface = accent.withAlphaComponent(0.1),
                .border = accent,
                .indicator = accent,
            },
        .status =
            {
                .info = systemColor(SystemColor::systemBlue),
                .success = systemColor(SystemColor::systemGreen),
                .warning = systemColor(SystemColor::systemOrange),
                .destructive = systemColor(SystemColor::systemRed),
            },
        .overlay = {.dimming = systemColor(SystemColor::black)},
    };
}

// Only interaction changes; selection colours built from the old accent stay as they were.
QZColorTokens QZColorTokens::replacing(const Interaction &newInteraction) const
{
    QZColorTokens copy = *this;
    copy.interaction = newInteraction;
    return copy;
}
