#pragma once

class QWidget;

// Assistive technologies see every tile of a strip as one button named after its item, since the tiles are painted
// items of one widget rather than widgets of their own.
namespace BerthixDockStripAccessibility {

// Teaches the accessibility framework about strips; once per process, from the first strip.
void install();

} // namespace BerthixDockStripAccessibility
