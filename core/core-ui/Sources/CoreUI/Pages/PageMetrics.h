#pragma once

#include <CoreUI/Components/PageContentLayout.h>

#include <optional>

// A form page's column: at most `preferredContentWidth` wide, `horizontalInset` from the page's sides,
// `verticalInset` above the first and below the last view, views `contentSpacing` apart. Values are taken as given;
// `pageContentLayout()` checks them.
struct QZFormPageMetrics
{
    // Each absent number is the form tokens' of the design in force at the call.
    explicit QZFormPageMetrics(std::optional<qreal> preferredContentWidth = std::nullopt,
                               std::optional<qreal> horizontalInset = std::nullopt,
                               std::optional<qreal> verticalInset = std::nullopt,
                               std::optional<qreal> contentSpacing = std::nullopt,
                               QZFormPageAlignment alignment = QZFormPageAlignment::centered);

    qreal preferredContentWidth;
    qreal horizontalInset;
    qreal verticalInset;
    qreal contentSpacing;
    QZFormPageAlignment alignment;

    bool operator==(const QZFormPageMetrics &) const = default;

    // A width not above 0 or a negative inset stops the program.
    QZPageContentLayout pageContentLayout() const;
};

// A workspace page's column: at most `maximumContentWidth` wide, kept `horizontalInset` from the page's sides and
// `verticalInset` from its top and bottom; top view, content and footer `contentSpacing` apart.
struct QZWorkspacePageMetrics
{
    // Each absent number is the workspace tokens' of the design in force at the call. A width not above 0 or a
    // negative inset or spacing stops the program.
    explicit QZWorkspacePageMetrics(std::optional<qreal> maximumContentWidth = std::nullopt,
                                    std::optional<qreal> horizontalInset = std::nullopt,
                                    std::optional<qreal> verticalInset = std::nullopt,
                                    std::optional<qreal> contentSpacing = std::nullopt,
                                    QZFormPageAlignment alignment = QZFormPageAlignment::centered);

    qreal maximumContentWidth;
    qreal horizontalInset;
    qreal verticalInset;
    qreal contentSpacing;
    QZFormPageAlignment alignment;

    bool operator==(const QZWorkspacePageMetrics &) const = default;

    QZPageContentLayout pageContentLayout() const;
};

namespace QZPageColumn {

// Where a column of `layout` stands across a page `pageWidth` wide: its left edge and width. The column takes its full
// width when the page has room for it and both insets, else the page's width less both insets (never below 0); the
// room left over goes to both sides (centred) or to the trailing side (leading).
std::pair<int, int> span(int pageWidth, const QZPageContentLayout &layout);

} // namespace QZPageColumn
