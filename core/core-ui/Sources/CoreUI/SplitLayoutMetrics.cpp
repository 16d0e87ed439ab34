/*
 * Derives a split view's widths from four limits checked once at construction.
 * `minimumContentWidth` adds both minimums and the divider. `preferredSidebarWidth` takes a
 * fraction of the space beside the divider and clamps it between the sidebar limits. Each
 * precondition is phrased so that a value that is not a number fails it.
 */
#include "SplitLayoutMetrics.h"

#include <CoreUI/Precondition.h>

#include <algorithm>

using CorvaneCoreUI::precondition;

QZSplitLayoutMetrics::QZSplitLayoutMetrics(qreal minimumSidebarWidth, qreal preferredSidebarFraction,
                                           qreal maximumSidebarWidth, qreal minimumDetailWidth)
    : minimumSidebarWidth(minimumSidebarWidth)
    , preferredSidebarFraction(preferredSidebarFraction)
    , maximumSidebarWidth(maximumSidebarWidth)
    , minimumDetailWidth(minimumDetailWidth)
{
    // Written so that a value that is not a number fails each comparison.
    precondition(minimumDetailWidth > 0, "a split view's minimum detail width must be positive");
    precondition(minimumSidebarWidth <= maximumSidebarWidth,
                 "a split view's minimum sidebar width must not exceed its maximum");
    precondition(preferredSidebarFraction < 1, "a split view's sidebar fraction must be below 1");
    precondition(minimumSidebarWidth > 0, "a split view's minimum sidebar width must be positive");
    precondition(preferredSidebarFraction > 0, "a split view's sidebar fraction must be positive");
}

qreal QZSplitLayoutMetrics::minimumContentWidth(qreal dividerThickness) const
{
    precondition(dividerThickness >= 0, "a split view's divider thickness must not be negative");
    // Example: minimums of 200 and 400 with a divider of 1 give 601.
    return (minimumSidebarWidth + minimumDetailWidth) + dividerThickness;
}

qreal QZSplitLayoutMetrics::preferredSidebarWidth(qreal contentWidth, qreal dividerThickness) const
{
    precondition(contentWidth >= 0 && dividerThickness >= 0, "a split view's widths must not be negative");
    // A divider wider than the content leaves 0, not a negative width.
    const qreal available = std::max<qreal>(0, contentWidth - dividerThickness);
    qreal width = available * preferredSidebarFraction;
    // Example: fraction 0.25 with limits 200 and 320 gives 250 for content 1001 and divider 1.
    // With content 501, the 125 is raised to 200. With content 2001, the 500 is lowered to 320.
    if (width < minimumSidebarWidth)
        width = minimumSidebarWidth;
    // The minimum is applied before the maximum, so the result never exceeds the maximum.
    if (width >= maximumSidebarWidth)
        width = maximumSidebarWidth;
    return width;
}
