#include "FocusRing.h"

#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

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

} // namespace QZFocusRing
