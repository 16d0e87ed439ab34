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
    // Where the tokens give the primary action one colour for every state, these are shades of it, as the platform's
    // control darkens its own bezel under the pointer and more while pressed.
    QColor primaryActionHover;
    QColor primaryActionPressed;
    QColor onPrimaryAction;
    QColor destructive;
    QColor text;
    // The outline of an unselected check box or radio button: the secondary text colour, which keeps the 3:1 that a
    // control's boundary needs against the surfaces of either appearance, where the control border is far fainter.
    QColor choiceOutline;
    // The thumb of a scroll bar, over a track that draws nothing.
    QColor scrollerThumb;
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    qreal focusedBorderWidth = 0;
    qreal disabledOpacity = 1;
    qreal padding = 0;

    static QZControlLook current();
};
