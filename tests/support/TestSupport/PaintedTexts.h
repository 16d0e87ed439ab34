#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The texts a widget puts on the screen, as a person reads them: the widget and its visible children are painted into
// a device that keeps every run of text drawn, and the runs drawn one after another on one line (a line that changes
// font or script midway is drawn in several) are joined again. Lines of a wrapped text come as lines. Whatever draws
// the text, a label, a button, a header or a custom-painted tile, it is read alike.
namespace BerthixPaintedTexts {

QStringList lines(QWidget *widget);

} // namespace BerthixPaintedTexts
