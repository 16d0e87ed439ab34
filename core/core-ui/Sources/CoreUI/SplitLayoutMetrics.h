#pragma once

#include <QtGlobal>

// The sidebar and detail widths of a responsive split view.
struct QZSplitLayoutMetrics
{
    // Callers keep to the limits, checked in this order: a positive minimum detail width, a minimum sidebar width
    // not above the maximum, a fraction below 1, a positive minimum sidebar width and a positive fraction. Anything
    // else, a value that is not a number included, stops the program.
    QZSplitLayoutMetrics(qreal minimumSidebarWidth, qreal preferredSidebarFraction, qreal maximumSidebarWidth,
                         qreal minimumDetailWidth);

    qreal minimumSidebarWidth;
    qreal preferredSidebarFraction;
    qreal maximumSidebarWidth;
    qreal minimumDetailWidth;

    // Both minimum widths and the divider; a negative divider thickness stops the program.
    qreal minimumContentWidth(qreal dividerThickness) const;
    // The fraction of the width left beside the divider (none when negative), kept between the minimum and the
    // maximum sidebar widths. Negative arguments stop the program.
    qreal preferredSidebarWidth(qreal contentWidth, qreal dividerThickness) const;

    bool operator==(const QZSplitLayoutMetrics &) const = default;
};
