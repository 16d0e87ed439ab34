#pragma once

#include <QFont>

class QWidget;

// Text follows the user's text size without rebuilding views: a view is bound to an unscaled base font, shows it
// scaled by the current text scale at once, and again after every change of the live design. Main thread only.
namespace QZUIDesign {

// Binds `view` to an unscaled font; binding a view again replaces its earlier binding.
void bindBaseFont(QWidget *view, const QFont &baseFont);

// Binds `view` to the base font of a font taken from the tokens in force (already scaled), so it is not scaled
// twice. Serves labels, controls and text views alike.
void bindResolvedFont(QWidget *view, const QFont &resolvedFont);

// Ends any binding of `view` and sets `font` unscaled; later text-size changes leave the view alone.
void applyFixedFont(QWidget *view, const QFont &font);

// The font whose size undoes the current text scale, for layouts that must not grow with the text.
QFont fixedGeometryFont(const QFont &font);

} // namespace QZUIDesign

namespace QZUIDesignRefreshCoordinator {

// Invalidates every open window's widgets, so sizes that depend on text are measured again, and lays each
// window out at once.
void refreshOpenWindows();

} // namespace QZUIDesignRefreshCoordinator
