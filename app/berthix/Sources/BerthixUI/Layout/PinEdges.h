#pragma once

#include <QtCore/QMargins>

class QWidget;

namespace BerthixUI {

// Keeps `view`'s four edges at `insets` inside `other`'s (its parent or a sibling): placed at once, and again whenever
// `other` moves or changes size. Pinning a view again replaces its earlier pin; the pin ends with either widget.
void pinEdges(QWidget *view, QWidget *other, QMargins insets = {});

} // namespace BerthixUI
