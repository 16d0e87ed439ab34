#pragma once

#include <QtGlobal>

// The sidebar and detail widths of a responsive split view.
struct QZSplitLayoutMetrics
{
    // Callers keep to the limits: positive minimum widths, a fraction strictly between 0 and 1, and a minimum
    // sidebar width not above the maximum.
    constexpr QZSplitLayoutMetrics(qreal minimumSidebarWidth, qreal preferredSidebarFraction, qreal maximumSidebarWidth,
                                   qreal minimumDetailWidth)
        : minimumSidebarWidth(minimumSidebarWidth)
        , preferredSidebarFraction(preferredSidebarFraction)
        , maximumSidebarWidth(maximumSidebarWidth)
        , minimumDetailWidth(minimumDetailWidth)
    {
        Q_ASSERT(minimumSidebarWidth > 0 && minimumDetailWidth > 0);
        Q_ASSERT(preferredSidebarFraction > 0 && preferredSidebarFraction < 1);
        Q_ASSERT(minimumSidebarWidth <= maximumSidebarWidth);
    }

    qreal minimumSidebarWidth;
    qreal preferredSidebarFraction;
    qreal maximumSidebarWidth;
    qreal minimumDetailWidth;

    bool operator==(const QZSplitLayoutMetrics &) const = default;
};
