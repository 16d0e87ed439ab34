#pragma once

#include <functional>

class QWidget;

namespace QZUIDesign {

// Runs `restyle` now and again after every change of the application's appearance, of the live design (text size
// included) and of the display options, for as long as `view` lives. A view has one hook: attaching again replaces it.
// Views read the design in `restyle` and keep what they resolve, so painting reads no tokens.
void onRestyle(QWidget *view, std::function<void()> restyle);

} // namespace QZUIDesign
