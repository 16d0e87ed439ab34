/*
 * Defines the one base default not written inline, the raised-surface shadow, whose colour comes
 * from the system black.
 */
#include "BaseTokens.h"

#include <CoreUI/Design/SystemColors.h>

QZElevationTokens QZElevationTokens::system()
{
    return {.raisedSurface = {.shadowColor = CorvaneCoreUI::systemColor(CorvaneCoreUI::SystemColor::black),
                              .shadowOpacity = 0.18f,
                              .shadowRadius = 18,
                              .shadowOffset = QSizeF(0, -4)}};
}
