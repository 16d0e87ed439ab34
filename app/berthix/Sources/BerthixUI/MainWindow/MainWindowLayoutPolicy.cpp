/*
 * Turns fixed fractions and limits into the main window's layout metrics, reading the current
 * design's standard layout value on every call, and clamps workspace-derived sizes between their
 * bounds.
 */
#include "MainWindowLayoutPolicy.h"

#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>

QZWindowLayoutMetrics BerthixMainWindowLayoutPolicy::windowMetrics()
{
    return QZWindowLayoutMetrics(QSizeF(0.8, 0.75), QSizeF(1280, 760), QSizeF(980, 640),
                                 QZUIDesign::current().atom().layout.standard);
}

BerthixMainWindowLayoutPolicy::WorkspaceSizes BerthixMainWindowLayoutPolicy::workspaceSizes(QSizeF workspace)
{
    // For a 1000 by 700 workspace: 700 × 0.22 = 154 lies within 140–220, and 1000 × 0.24 = 240
    // lies within 160–360; a 400-high workspace gives 88, raised to 140.
    return {std::clamp(workspace.height() * dockStageHeightFraction, minimumDockStageHeight, maximumDockStageHeight),
            std::clamp(workspace.width() * searchWidthFraction, minimumSearchWidth, maximumSearchWidth)};
}
