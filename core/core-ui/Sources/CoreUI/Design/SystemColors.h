#pragma once

#include "DynamicColor.h"

namespace CorvaneCoreUI {

// The platform's named colours that the kit's default tokens are made of, each with its light and dark value.
enum class SystemColor {
    white,
    black,
    windowBackground,
    controlBackground,
    underPageBackground,
    label,
    secondaryLabel,
    tertiaryLabel,
    separator,
    controlAccent,
    selectedContentBackground,
    selectedControlText,
    systemBlue,
    systemGreen,
    systemOrange,
    systemRed,
};

DynamicColor systemColor(SystemColor color);

} // namespace CorvaneCoreUI
