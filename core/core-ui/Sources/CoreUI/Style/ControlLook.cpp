/*
 * Builds a snapshot of control colours and metrics by resolving the current design's tokens for
 * the effective appearance. The hover and pressed shades of the primary action are derived when
 * the tokens do not tell those states apart.
 */
#include "ControlLook.h"

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

namespace {

// How much darker a state the tokens don't tell apart is drawn than the state before it (Qt's darker() factor).
constexpr int hoverShade = 110;
constexpr int pressedShade = 115;

} // namespace

QZControlLook QZControlLook::current()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const auto resolved = [&](const CorvaneCoreUI::DynamicColor &color) { return color.qzResolvedCGColor(appearance); };
    const QColor action = resolved(atom.interaction.primaryAction);
    const QColor hoverToken = resolved(atom.interaction.primaryActionHover);
    const QColor pressedToken = resolved(atom.interaction.primaryActionPressed);
    // Qt's `darker(110)` divides the colour's value by 1.1, so an unchanged hover token with value
    // 220 becomes about 200.
    const QColor hover = hoverToken != action ? hoverToken : action.darker(hoverShade);
    // Pressed is derived whenever its token matches either the action or the hover token. It is
    // shaded from the final hover colour, so 200 becomes about 174.
    const QColor pressed =
        pressedToken != action && pressedToken != hoverToken ? pressedToken : hover.darker(pressedShade);
    return {
        .background = resolved(atom.control.backgroundColor),
        .border = resolved(atom.control.borderColor),
        .focusedBorder = resolved(atom.control.focusedBorderColor),
        .primaryAction = action,
        .primaryActionHover = hover,
        .primaryActionPressed = pressed,
        .onPrimaryAction = resolved(atom.interaction.onPrimaryAction),
        .destructive = resolved(atom.interaction.destructive),
        .text = resolved(atom.text.primary),
        .choiceOutline = resolved(atom.text.secondary),
        .scrollerThumb = resolved(atom.text.secondary),
        .cornerRadius = atom.control.cornerRadius,
        .borderWidth = atom.control.borderWidth,
        .focusedBorderWidth = atom.control.focusedBorderWidth,
        .disabledOpacity = atom.interaction.disabledOpacity,
        .padding = atom.layout.standard,
    };
}
