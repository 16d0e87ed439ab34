#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QColor;

// The kit names its pictures as the platform it was designed for does ("eye", "magnifyingglass"). One table maps each
// name to an icon of the Breeze theme, which the kit draws in a single colour taken from the tokens. A name without a
// mapping draws nothing: it never falls back to some other picture.
//
// Write every symbol name that appears in code as `QZSymbolName(u"eye")`: the kit's tests read the project's sources
// for these marks and fail for any name the table lacks.
inline QString QZSymbolName(QStringView name)
{
    return name.toString();
}

namespace QZSymbols {

// The Breeze icon drawn for `symbolName`, if the table maps it.
std::optional<QString> themeIconName(QStringView symbolName);

// Every symbol name the table maps, sorted.
QStringList mappedNames();

// The symbol as a square of `size` device-independent pixels in `color`, for a screen of `devicePixelRatio`; a null
// pixmap for a name without a mapping.
QPixmap pixmap(QStringView symbolName, int size, const QColor &color, qreal devicePixelRatio = 1.0);

// The symbol in `color` at whatever size a control asks for, dimmed by `disabledOpacity` in the disabled mode; a null
// icon for a name without a mapping.
QIcon icon(QStringView symbolName, const QColor &color, qreal disabledOpacity);
// The same with the colour asked for each time the icon is drawn, for an icon that a control keeps across appearance
// changes.
QIcon icon(QStringView symbolName, std::function<QColor()> color, qreal disabledOpacity);

} // namespace QZSymbols
