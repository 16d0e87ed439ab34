#pragma once

#include <QtCore/QSizeF>

#include <CoreUI/WindowStack/WindowLayoutMetrics.h>

// The main window's sizes, which the application host also reads to make the window stack. Lengths in points.
namespace BerthixMainWindowLayoutPolicy {

// Read anew each time: the screen margin follows the design in force.
QZWindowLayoutMetrics windowMetrics();

// The dock stage takes this share of the workspace height, within the two limits.
inline constexpr double dockStageHeightFraction = 0.22;
inline constexpr double minimumDockStageHeight = 140;
inline constexpr double maximumDockStageHeight = 220;
// The search field takes this share of the workspace width, within the two limits.
inline constexpr double searchWidthFraction = 0.24;
inline constexpr double minimumSearchWidth = 160;
inline constexpr double maximumSearchWidth = 360;
// The application count never grows wider than this.
inline constexpr double maximumCountWidth = 260;

struct WorkspaceSizes
{
    double dockStageHeight;
    double searchWidth;
    bool operator==(const WorkspaceSizes &) const = default;
};

// The stage height and search width for a workspace of this size.
WorkspaceSizes workspaceSizes(QSizeF workspace);

} // namespace BerthixMainWindowLayoutPolicy
