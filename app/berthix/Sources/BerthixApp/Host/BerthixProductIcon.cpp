/*
 * Loads the product icon from the SVG held in Qt's resources.
 */
#include "BerthixProductIcon.h"

QIcon BerthixProductIcon::icon()
{
    return QIcon(QStringLiteral(":/Berthix/AppIcon.svg"));
}
