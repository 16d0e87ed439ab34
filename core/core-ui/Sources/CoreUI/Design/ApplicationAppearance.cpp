#include "ApplicationAppearance.h"

#include <QApplication>

#include <CoreUI/Design/LiveDesign.h>

namespace CorvaneCoreUI {

namespace {

constexpr char appearanceProperty[] = "corvaneAppearance";

} // namespace

void setApplicationAppearance(QApplication &application, std::optional<Appearance> appearance)
{
    application.setProperty(appearanceProperty, appearance ? QVariant(int(*appearance)) : QVariant());
    QApplication::setPalette(palette(QZUIDesign::current().color(), appearance.value_or(Appearance::light)));
}

std::optional<Appearance> applicationAppearance(const QApplication &application)
{
    const QVariant stored = application.property(appearanceProperty);
    if (!stored.isValid())
        return std::nullopt;
    return Appearance(stored.toInt());
}

Appearance effectiveAppearance()
{
    const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return Appearance::light;
    return applicationAppearance(*application).value_or(Appearance::light);
}

QPalette palette(const QZColorTokens &colors, Appearance appearance)
{
    QPalette result;
    const auto set = [&](QPalette::ColorRole role, const DynamicColor &color) {
        result.setColor(role, color.qzResolvedCGColor(appearance));
    };
    set(QPalette::Window, colors.background.primary);
    set(QPalette::WindowText, colors.content.primary);
    set(QPalette::Base, colors.background.elevated);
    set(QPalette::AlternateBase, colors.background.subtle);
    set(QPalette::Text, colors.content.primary);
    set(QPalette::PlaceholderText, colors.content.tertiary);
    set(QPalette::Button, colors.background.elevated);
    set(QPalette::ButtonText, colors.content.primary);
    set(QPalette::Highlight, colors.selection.background);
    set(QPalette::HighlightedText, colors.selection.onBackground);
    set(QPalette::Link, colors.interaction.accent);
    set(QPalette::ToolTipBase, colors.background.elevated);
    set(QPalette::ToolTipText, colors.content.primary);
    set(QPalette::Mid, colors.border.separator);
    set(QPalette::Shadow, colors.overlay.dimming);
    return result;
}

} // namespace CorvaneCoreUI
