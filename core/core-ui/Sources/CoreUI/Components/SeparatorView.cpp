/*
 * Draws a separator as one filled rectangle whose colour and thickness come from the current
 * design. The constructor names the widget by its axis and registers restyle, so colour, fixed
 * size and size policy are read again on every design or appearance change.
 */
#include "SeparatorView.h"

#include <QPainter>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

QZSeparatorView::QZSeparatorView(QZSeparatorAxis axis, QWidget *parent)
    : QWidget(parent)
    , m_axis(axis)
{
    setObjectName(axis == QZSeparatorAxis::vertical ? QStringLiteral("CoreSeparator.Vertical")
                                                    : QStringLiteral("CoreSeparator.Horizontal"));
    QZUIDesign::onRestyle(this, [this] { restyle(); });
}

void QZSeparatorView::restyle()
{
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    m_color = surface.borderColor.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
    // The width is rounded and kept at least one pixel: a separator width of 0.4 rounds to 0 and
    // would leave the separator invisible, so it becomes 1.
    m_thickness = qMax(1, qRound(surface.separatorWidth));
    if (m_axis == QZSeparatorAxis::vertical) {
        setFixedWidth(m_thickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(m_thickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    update();
}

QSize QZSeparatorView::sizeHint() const
{
    return m_axis == QZSeparatorAxis::vertical ? QSize(m_thickness, 0) : QSize(0, m_thickness);
}

void QZSeparatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}
