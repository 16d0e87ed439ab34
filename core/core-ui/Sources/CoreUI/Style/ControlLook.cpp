#include "ControlLook.h"

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

QZControlLook QZControlLook::current()
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const auto resolved = [&](const CorvaneCoreUI::DynamicColor &color) { return color.qzResolvedCGColor(appearance); };
    return {
        .background = resolved(atom.control.backgroundColor),
        .border = resolved(atom.control.borderColor),
        .focusedBorder = resolved(atom.control.focusedBorderColor),
        .primaryAction = resolved(atom.interaction.primaryAction),
        .primaryActionPressed = resolved(atom.interaction.primaryActionPressed),
        .onPrimaryAction = resolved(atom.interaction.onPrimaryAction),
        .destructive = resolved(atom.interaction.destructive),
        .text = resolved(atom.text.primary),
        .scrollerThumb = resolved(atom.text.secondary),
        .cornerRadius = atom.control.cornerRadius,
        .borderWidth = atom.control.borderWidth,
        .focusedBorderWidth = atom.control.focusedBorderWidth,
        .disabledOpacity = atom.interaction.disabledOpacity,
        .padding = atom.layout.standard,
    };
}
