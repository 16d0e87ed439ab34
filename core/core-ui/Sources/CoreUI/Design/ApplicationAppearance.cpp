#include "ApplicationAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPointer>

#include <CoreUI/Design/DesktopColorScheme.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SettingsPortal.h>
#include <CoreUI/Style/DesktopDisplayOptions.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/KitStyle.h>

namespace CorvaneCoreUI {

namespace {

constexpr char appearanceProperty[] = "corvaneAppearance";
const QString applicationDesignName = QStringLiteral("QZApplicationDesign");

void applyDesign()
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QPalette colors = palette(tokens.color(), effectiveAppearance());
    QApplication::setPalette(colors);
    // The platform's theme gives menus a palette of their own, which the application's would not replace.
    for (const char *className : {"QMenuBar", "QMenu"})
        QApplication::setPalette(colors, className);
    if (auto *style = qobject_cast<QZKitStyle *>(QApplication::style()))
        style->refresh();
    QApplication::setFont(tokens.typography().body);
}

// The application's bond to the live design, as its child: the palette, style and font follow every change.
class ApplicationDesign final : public QObject
{
public:
    explicit ApplicationDesign(QApplication &application)
        : QObject(&application)
    {
        // The desktop's own settings reach the kit from its settings portal on the session bus.
        auto *portal = new QZSettingsPortal(QDBusConnection::sessionBus(), this);
        desktopColorScheme = new QZDesktopColorScheme(*portal, this, [] {
            applyDesign();
            Q_EMIT AppearanceNotifier::shared().changed();
        });
        new QZDesktopDisplayOptions(*portal, QZDisplayOptions::shared(), this);
        setObjectName(applicationDesignName);
        QApplication::setStyle(new QZKitStyle);
    }

    // Follows the design in force where it is called: the process's, or a scoped one while that scope lasts. Each
    // setting of the appearance calls it again, so a scope that has ended leaves nothing behind that no longer hears.
    void follow()
    {
        m_observation = QZUIDesign::observe(false, [design = QPointer(this)](const QZUIDesignSnapshot &) {
            if (design)
                applyDesign();
        });
    }

    QZDesktopColorScheme *desktopColorScheme = nullptr;

private:
    std::unique_ptr<QZUIDesignObservation> m_observation;
};

} // namespace

void setApplicationAppearance(QApplication &application, std::optional<Appearance> appearance)
{
    application.setProperty(appearanceProperty, appearance ? QVariant(int(*appearance)) : QVariant());
    // Only this file names a child so, and always with this type.
    auto *design = static_cast<ApplicationDesign *>(
        application.findChild<QObject *>(applicationDesignName, Qt::FindDirectChildrenOnly));
    if (!design)
        design = new ApplicationDesign(application);
    design->follow();
    applyDesign();
    Q_EMIT AppearanceNotifier::shared().changed();
}

AppearanceNotifier &AppearanceNotifier::shared()
{
    static auto *const notifier = new AppearanceNotifier;
    return *notifier;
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
    if (const std::optional<Appearance> forced = applicationAppearance(*application))
        return *forced;
    const auto *design = static_cast<const ApplicationDesign *>(
        application->findChild<QObject *>(applicationDesignName, Qt::FindDirectChildrenOnly));
    return design ? design->desktopColorScheme->preferred().value_or(Appearance::light) : Appearance::light;
}

QPalette palette(const QZColorTokens &colors, Appearance appearance)
{
    QPalette result;
    const auto set = [&](QPalette::ColorRole role, const DynamicColor &color) {
        result.setColor(role, color.qzResolvedCGColor(appearance));
    };
    const QColor window = colors.background.primary.qzResolvedCGColor(appearance);
    const bool dark = appearance == Appearance::dark;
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
    set(QPalette::BrightText, colors.status.destructive);
    // Bevels and mid tones, which Fusion draws frames, handles and grooves with, shaded from the window colour.
    result.setColor(QPalette::Light, dark ? window.lighter(160) : window.lighter(115));
    result.setColor(QPalette::Midlight, dark ? window.lighter(130) : window.darker(105));
    result.setColor(QPalette::Mid, dark ? window.lighter(150) : window.darker(125));
    result.setColor(QPalette::Dark, dark ? window.darker(150) : window.darker(160));
    result.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : window.darker(300));
    // Disabled text is the tertiary content colour; a disabled selection loses its accent.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        result.setColor(QPalette::Disabled, role, colors.content.tertiary.qzResolvedCGColor(appearance));
    result.setColor(QPalette::Disabled, QPalette::Highlight, colors.border.separator.qzResolvedCGColor(appearance));
    result.setColor(QPalette::Disabled, QPalette::HighlightedText,
                    colors.content.secondary.qzResolvedCGColor(appearance));
    return result;
}

} // namespace CorvaneCoreUI
