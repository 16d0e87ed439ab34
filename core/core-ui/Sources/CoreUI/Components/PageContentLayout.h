#pragma once

#include <QtGlobal>

enum class QZFormPageAlignment { centered, leading };

// How a page lays out its content column: at most `maximumContentWidth` wide, kept `horizontalInset` from the page's
// sides, centred or at the leading side.
class QZPageContentLayout
{
public:
    // The width must be above 0 and the inset at least 0; anything else stops the program.
    QZPageContentLayout(qreal maximumContentWidth, qreal horizontalInset, QZFormPageAlignment alignment);

    qreal maximumContentWidth() const { return m_maximumContentWidth; }
    qreal horizontalInset() const { return m_horizontalInset; }
    QZFormPageAlignment alignment() const { return m_alignment; }

    bool operator==(const QZPageContentLayout &) const = default;

private:
    qreal m_maximumContentWidth;
    qreal m_horizontalInset;
    QZFormPageAlignment m_alignment;
};
