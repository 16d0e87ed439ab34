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

void drawAround(QPainter &painter, const QWidget *control, const QRect &rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(control);
    option.rect = rect;
    option.state |= QStyle::State_HasFocus;
    // Without the widget: the style then draws its ring whatever kind of view `control` is.
    control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
}

} // namespace QZFocusRing
