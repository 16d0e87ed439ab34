/*
 * Fills page metrics from optional overrides, taking each absent value from the current design's
 * form or workspace tokens. pageContentLayout() hands the numbers to a QZPageContentLayout, and
 * span() places a column of such a layout across a page.
 */
#include "PageMetrics.h"

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Precondition.h>

#include <algorithm>

QZFormPageMetrics::QZFormPageMetrics(std::optional<qreal> preferredContentWidth, std::optional<qreal> horizontalInset,
                                     std::optional<qreal> verticalInset, std::optional<qreal> contentSpacing,
                                     QZFormPageAlignment alignment)
    : alignment(alignment)
{
    const QZComponentTokens::Form form = QZUIDesign::current().component().form;
    // The tokens are read once here, so a later design change does not alter a metrics value
    // already made.
    this->preferredContentWidth = preferredContentWidth.value_or(form.preferredContentWidth);
    this->horizontalInset = horizontalInset.value_or(form.horizontalInset);
    this->verticalInset = verticalInset.value_or(form.verticalInset);
    this->contentSpacing = contentSpacing.value_or(form.contentSpacing);
}

QZPageContentLayout QZFormPageMetrics::pageContentLayout() const
{
    return {preferredContentWidth, horizontalInset, alignment};
}

QZWorkspacePageMetrics::QZWorkspacePageMetrics(std::optional<qreal> maximumContentWidth,
                                               std::optional<qreal> horizontalInset, std::optional<qreal> verticalInset,
                                               std::optional<qreal> contentSpacing, QZFormPageAlignment alignment)
    : alignment(alignment)
{
    const QZComponentTokens::WorkspacePage page = QZUIDesign::current().component().workspacePage;
    this->maximumContentWidth = maximumContentWidth.value_or(page.maximumContentWidth);
    this->horizontalInset = horizontalInset.value_or(page.horizontalInset);
    this->verticalInset = verticalInset.value_or(page.verticalInset);
    this->contentSpacing = contentSpacing.value_or(page.contentSpacing);
    // The checks run after the defaults are applied, so values taken from the tokens are checked
    // too.
    CorvaneCoreUI::precondition(this->maximumContentWidth > 0, "a workspace column must be wider than 0");
    CorvaneCoreUI::precondition(this->horizontalInset >= 0 && this->verticalInset >= 0 && this->contentSpacing >= 0,
                                "a workspace page's insets and spacing must not be negative");
}

QZPageContentLayout QZWorkspacePageMetrics::pageContentLayout() const
{
    return {maximumContentWidth, horizontalInset, alignment};
}

namespace QZPageColumn {

std::pair<int, int> span(int pageWidth, const QZPageContentLayout &layout)
{
    // Take a page of 1000 with an inset of 24.4 (rounded to 24) and a maximum of 640. The width is
    // clamped from 952 to 640; leading gives x = 24, centred gives (1000 - 640) / 2 = 180. A page
    // of 300 gives a width of 252 at x = 24 either way.
    const int inset = qRound(layout.horizontalInset());
    const int width = std::clamp(pageWidth - 2 * inset, 0, qRound(layout.maximumContentWidth()));
    if (layout.alignment() == QZFormPageAlignment::leading)
        return {inset, width};
    // When the width clamps to 0 on a very narrow page, centring puts the empty column at half the
    // page width.
    return {(pageWidth - width) / 2, width};
}

} // namespace QZPageColumn
