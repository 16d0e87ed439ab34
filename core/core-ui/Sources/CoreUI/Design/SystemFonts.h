#pragma once

#include <QFont>

// Sizes throughout the kit are points, passed to Qt unchanged as point sizes (Qt draws a point at 96 dpi as
// 4/3 of a device-independent pixel); lengths are device-independent pixels.
namespace CorvaneCoreUI {

// The text styles whose platform-preferred font the default typography uses.
enum class PreferredTextStyle { body, caption1 };

// The family that stands in for the platform's system font: Inter where it is installed, else Qt's general font.
QString systemFontFamily();

QFont systemFont(qreal pointSize, QFont::Weight weight);
QFont monospacedSystemFont(qreal pointSize, QFont::Weight weight);
QFont preferredFont(PreferredTextStyle style);

} // namespace CorvaneCoreUI
