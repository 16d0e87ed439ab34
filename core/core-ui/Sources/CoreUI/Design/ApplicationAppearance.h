#pragma once

#include <QPalette>

#include <CoreUI/Design/ColorTokens.h>

#include <optional>

class QApplication;

// Qt 6.4 has no application-wide appearance, so the kit keeps it on the application object and shows it through
// the application palette. Kit views resolve their colours for `effectiveAppearance()` and again on every palette
// change.
namespace CorvaneCoreUI {

// Forces `appearance` on the application, or lets it follow the system when none, and sets the matching palette.
void setApplicationAppearance(QApplication &application, std::optional<Appearance> appearance);

// The appearance forced on the application, if any.
std::optional<Appearance> applicationAppearance(const QApplication &application);

// The appearance the application draws in: the forced one, else the system's, which is light here.
Appearance effectiveAppearance();

// The Qt palette of the colour tokens under one appearance.
QPalette palette(const QZColorTokens &colors, Appearance appearance);

} // namespace CorvaneCoreUI
