#pragma once

#include <QObject>
#include <QPalette>

#include <CoreUI/Design/ColorTokens.h>

#include <optional>

class QApplication;

// Qt 6.4 has no application-wide appearance, so the kit keeps it on the application object and shows it through the
// application palette. Kit views resolve their colours for `effectiveAppearance()` and again on every palette change.
namespace CorvaneCoreUI {

// Forces `appearance` on the application, or lets it follow the system when none. The first call puts the kit in charge
// of the application's look: the kit's style, a palette complete in every colour group, and an application font that
// follows the text size. Each call sets the palette of the effective appearance, which tells every widget.
void setApplicationAppearance(QApplication &application, std::optional<Appearance> appearance);

// The appearance forced on the application, if any.
std::optional<Appearance> applicationAppearance(const QApplication &application);

// The appearance the application draws in: the forced one, else the one the desktop's settings portal prefers, else
// light.
Appearance effectiveAppearance();

// Tells that the application's appearance was set. Widgets also hear of a new application palette, but a window that
// was never shown doesn't, so the kit's views listen here. Main thread only.
class AppearanceNotifier final : public QObject
{
    Q_OBJECT

public:
    static AppearanceNotifier &shared();

Q_SIGNALS:
    void changed();

private:
    AppearanceNotifier() = default;
};

// The Qt palette of the colour tokens under one appearance: active, inactive and disabled groups alike.
QPalette palette(const QZColorTokens &colors, Appearance appearance);

} // namespace CorvaneCoreUI
