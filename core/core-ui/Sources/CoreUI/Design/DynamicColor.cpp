/*
 * Sets the same alpha on both the light and the dark value, replacing each one's own alpha rather
 * than multiplying it.
 */
#include "DynamicColor.h"

namespace CorvaneCoreUI {

DynamicColor DynamicColor::withAlphaComponent(qreal alpha) const
{
    QColor light = m_light;
    QColor dark = m_dark;
    light.setAlphaF(float(alpha));
    dark.setAlphaF(float(alpha));
    return {light, dark};
}

} // namespace CorvaneCoreUI
