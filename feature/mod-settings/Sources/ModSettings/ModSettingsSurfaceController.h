#pragma once

#include <ModSettings/ModSettingsModels.h>

#include <CoreUI/Pages/PageMetrics.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class ModSettingsPageView;
class QZAppearanceCenter;
class QZPage;
class QZTextSizeCenter;

namespace BaseDefaults {
class UserDefaults;
}

// Owns the settings page: its configuration, its body and the one page object.
// Rebuilds the sections when the configuration or the permission status changes
// and re-texts them when the language changes. Main thread only.
class ModSettingsSurfaceController final : public QObject
{
public:
    // `settingsStore` is the store the centres write to; a choice it cannot keep is told on the page.
    ModSettingsSurfaceController(ModSettingsConfiguration configuration,
                                 ModSettingsAccessibilityStatus accessibilityStatus,
                                 std::shared_ptr<QZLocalizationCenter> localizationCenter,
                                 QZAppearanceCenter &appearanceCenter, QZTextSizeCenter &textSizeCenter,
                                 const std::shared_ptr<BaseDefaults::UserDefaults> &settingsStore);
    ~ModSettingsSurfaceController() override;

    // Built with the metrics of the first call; the same page on every later
    // call.
    std::shared_ptr<QZPage> makeRootPage(const QZFormPageMetrics &metrics = QZFormPageMetrics());
    // Rebuilds with new custom content. Once the page exists, another page id
    // stops the program.
    void update(ModSettingsConfiguration configuration);
    // Rebuilds, keeping the custom content, when the status changed.
    void update(ModSettingsAccessibilityStatus accessibilityStatus);
    void refreshLocalization();

    // What the permission buttons do; nothing without a permission section.
    void requestAccessibilityPermission();
    void openAccessibilitySystemSettings();

    ModSettingsPageView *contentView() const;

private:
    void render(bool recreateCustomContent);
    void updatePageTitles();

    ModSettingsConfiguration m_configuration;
    ModSettingsAccessibilityStatus m_accessibilityStatus;
    std::shared_ptr<QZLocalizationCenter> m_localizationCenter;
    std::unique_ptr<QZLocalizationObservation> m_localizationObservation;
    std::shared_ptr<QZPage> m_rootPage;
    QPointer<ModSettingsPageView> m_contentView;
    // The body until the page takes it.
    std::unique_ptr<ModSettingsPageView> m_unplacedContent;
};
