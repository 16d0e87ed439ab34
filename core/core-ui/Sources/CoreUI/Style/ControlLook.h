#pragma once

#include <QColor>

// The control tokens of the design in force, resolved for the application's appearance: what the kit's style and its
// painted controls draw frames, fills and focus with. Read once per restyle, kept for painting.
struct QZControlLook
{
    QColor background;
    QColor border;
    QColor focusedBorder;
    QColor primaryAction;
    QColor primaryActionPressed;
    QColor onPrimaryAction;
    QColor destructive;
    QColor text;
    // The thumb of a scroll bar, over a track that draws nothing.
    QColor scrollerThumb;
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    qreal focusedBorderWidth = 0;
    qreal disabledOpacity = 1;
    qreal padding = 0;

    static QZControlLook current();
};
