#pragma once

#include <QFont>

// One point of the design is one device-independent pixel, as on the platform the design was made for: fonts are sized
// with QFont::setPixelSize, never in Qt's points (1/72 inch, a third larger on a 96 dpi screen), so text keeps its
// proportion to the controls it sits in. Pixel sizes are whole; lengths are device-independent pixels too.
namespace CorvaneCoreUI {

// The text styles whose platform-preferred font the default typography uses.
enum class PreferredTextStyle { body, caption1 };

// The family that stands in for the platform's system font: Inter where it is installed, else Qt's general font.
QString systemFontFamily();
// The fixed-pitch family, chosen by name so the machine's other fonts never decide it.
QString monospacedFontFamily();

// A size of the design brought to whole pixels: halves away from zero, never below 1.
int nearestPixelSize(qreal size);

QFont systemFont(qreal size, QFont::Weight weight);
QFont monospacedSystemFont(qreal size, QFont::Weight weight);
QFont preferredFont(PreferredTextStyle style);

} // namespace CorvaneCoreUI
