#include "FocusRing.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <CoreUI/Design/ColorContrast.h>

#include <algorithm>

namespace QZFocusRing {

void draw(QPainter &painter, const QWidget *control, const QRect &rect)
{
    if (!control->hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(control);
    option.rect = rect;
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, control);
}

void drawAround(QPainter &painter, const QWidget *control, const QRect &rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(control);
    option.rect = rect;
    option.state |= QStyle::State_HasFocus;
    // Without the widget: the style then draws its ring whatever kind of view `control` is.
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
}

void drawWithGap(QPainter &painter, const QRectF &rect, qreal radius, qreal width, const QColor &color,
                 const QColor &separator)
{
    const auto rounded = [&](qreal inset) {
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset),
                            std::max<qreal>(0, radius - inset));
        return path;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(rounded(width / 2), QPen(color, width));
    // As wide as the ring: on a control placed between whole pixels it still covers whole pixels, not a faint blur.
    painter.strokePath(rounded(width * 3 / 2), QPen(separator, width));
    painter.restore();
}

QColor colorOn(const QColor &ground, const QColor &preferred, const QColor &alternative)
{
    const double preferredContrast = CorvaneCoreUI::contrastRatio(preferred, ground);
    if (preferredContrast >= minimumContrast)
        return preferred;
    return CorvaneCoreUI::contrastRatio(alternative, ground) > preferredContrast ? alternative : preferred;
}

} // namespace QZFocusRing
