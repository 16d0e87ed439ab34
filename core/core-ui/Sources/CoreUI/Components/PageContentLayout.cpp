/*
 * Builds a page content layout and stops the program through preconditions when the content width
 * is 0 or less or the inset is negative.
 */
#include "PageContentLayout.h"

#include <CoreUI/Precondition.h>

QZPageContentLayout::QZPageContentLayout(qreal maximumContentWidth, qreal horizontalInset,
                                         QZFormPageAlignment alignment)
    : m_maximumContentWidth(maximumContentWidth)
    , m_horizontalInset(horizontalInset)
    , m_alignment(alignment)
{
    CorvaneCoreUI::precondition(maximumContentWidth > 0, "a page's content width must be above 0");
    CorvaneCoreUI::precondition(horizontalInset >= 0, "a page's horizontal inset must not be negative");
}
