/*
 * Builds the product's design tokens once. It starts from the system colour tokens, keeps their
 * background, content, border, overlay and the success, warning and destructive colours, and
 * replaces the accent, interaction, selection and informational colours with fixed brand values
 * that vary between light and dark appearance through adaptive pairs.
 */
#include "BerthixUIDesign.h"

#include <CoreUI/Design/SystemColors.h>

namespace BerthixUIDesign {

namespace {

using Color = QZColorTokens::Color;

const QColor primary(8, 103, 232);
const QColor primaryHover(7, 93, 204);
const QColor primaryPressed(6, 79, 179);
const QColor lightSelectionTint(234, 242, 255);
const QColor lightSelectionBorder(184, 213, 255);
const QColor darkAccent(104, 167, 255);
const QColor darkSelectionTint(14, 42, 82);

QZColorTokens makeColors()
{
    const QZColorTokens system = QZColorTokens::system();
    const Color accent = QZColorTokens::adaptive(primary, darkAccent);
    const Color selectionTint = QZColorTokens::adaptive(lightSelectionTint, darkSelectionTint);
    // darkAccent does double duty: the dark accent and the dark selection border.
    const Color selectionBorder = QZColorTokens::adaptive(lightSelectionBorder, darkAccent);
    const Color white = CorvaneCoreUI::systemColor(CorvaneCoreUI::SystemColor::white);
    return QZColorTokens{
        .background = system.background,
        .content = system.content,
        .border = system.border,
        .interaction =
            QZColorTokens::Interaction(accent, Color(primary), Color(primaryHover), Color(primaryPressed), white),
        .selection = {.background = primary,
                      .onBackground = white,
                      .surface = selectionTint,
                      .border = selectionBorder,
                      .indicator = accent},
        .status = {.info = accent,
                   .success = system.status.success,
                   .warning = system.status.warning,
                   .destructive = system.status.destructive},
        .overlay = system.overlay,
    };
}

} // namespace

// A function-local static, built on the first call with thread-safe initialization, and returned
// by reference afterwards.
const QZUIDesignTokens &tokens()
{
    static const QZUIDesignTokens built(makeColors());
    return built;
}

} // namespace BerthixUIDesign
