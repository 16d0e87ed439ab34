#pragma once

#include <ModSettings/ModSettingsL10n.h>
#include <ModSettings/ModSettingsModels.h>

#include <BaseDefaults/UserDefaults.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QZAppearanceCenter;
class QZButton;
class QZFormSectionView;
class QZInlineStatusBanner;
class QZLanguagePickerView;
class QZSettingsRowView;
class QZSettingsSectionView;
class QZTextSizeCenter;
class QZToggleView;

namespace CorvaneCoreUI {
class StackLayout;
}

// The settings page's body: a column of sections (general, then privacy, the
// custom section and permissions when configured). A render replaces every
// section; a language change re-texts them in place. Above them, a message
// tells of a choice the settings store could not keep: the control goes on
// showing the choice, which holds until the program ends. Main thread only.
class ModSettingsPageView final : public QWidget
{
public:
    struct PermissionActions
    {
        std::function<void()> requestPermission;
        std::function<void()> openSystemSettings;
    };

    // `settingsStore` is the store the centres write to.
    ModSettingsPageView(std::shared_ptr<QZLocalizationCenter> localizationCenter, QZAppearanceCenter &appearanceCenter,
                        QZTextSizeCenter &textSizeCenter,
                        const std::shared_ptr<BaseDefaults::UserDefaults> &settingsStore);
    ~ModSettingsPageView() override;

    // Builds every section anew. The custom content is made again only when asked
    // or when none is held.
    void render(const ModSettingsConfiguration &configuration, ModSettingsAccessibilityStatus status,
                bool recreateCustomContent, const PermissionActions &actions);
    // Re-texts every section in the language of the moment; no view is replaced.
    void refreshLocalization(const ModSettingsConfiguration &configuration, ModSettingsAccessibilityStatus status);

    const std::shared_ptr<QZLocalizationCenter> &localizationCenter() const { return m_localizationCenter; }
    // The language picker's control, which the page focuses first.
    QWidget *preferredFirstResponder() const;
    QWidget *customContentView() const { return m_customContentView; }
    // Shown once a choice could not be stored, until dismissed.
    QZInlineStatusBanner *saveFailureBanner() const { return m_saveFailureBanner; }

private:
    QZSettingsSectionView *makeGeneralSection();
    QZSettingsSectionView *makeAnalyticsSection(const QZAnalyticsPreferenceBinding &binding);
    QZFormSectionView *makeCustomSection(const ModSettingsConfiguration &configuration,
                                         const QZLocalizationSnapshot &snapshot, bool recreateContent);
    QZSettingsSectionView *makeAccessibilitySection(const ModSettingsAccessibilityConfiguration &configuration,
                                                    ModSettingsAccessibilityStatus status,
                                                    const QZLocalizationSnapshot &snapshot,
                                                    const PermissionActions &actions);
    void dropCustomContent();
    QString text(ModSettingsL10n::Key key) const;

    std::shared_ptr<QZLocalizationCenter> m_localizationCenter;
    QZAppearanceCenter &m_appearanceCenter;
    QZTextSizeCenter &m_textSizeCenter;
    QZLocalizationTable m_table;
    QZInlineStatusBanner *m_saveFailureBanner;
    QWidget *m_sectionsStack;
    CorvaneCoreUI::StackLayout *m_sectionsLayout;
    QPointer<QZLanguagePickerView> m_languagePicker;
    QPointer<QZSettingsSectionView> m_generalSection;
    QPointer<QZSettingsRowView> m_languageRow;
    QPointer<QZSettingsRowView> m_appearanceRow;
    QPointer<QZSettingsRowView> m_textSizeRow;
    QPointer<QZSettingsSectionView> m_analyticsSection;
    QPointer<QZSettingsRowView> m_analyticsRow;
    QPointer<QZToggleView> m_analyticsToggle;
    // Kept across renders; a child of the page view while no panel holds it.
    QPointer<QWidget> m_customContentView;
    QPointer<QZFormSectionView> m_customSectionView;
    QPointer<QZSettingsSectionView> m_accessibilitySection;
    QPointer<QZSettingsRowView> m_accessibilityRow;
    QHash<QString, QPointer<QZButton>> m_accessibilityButtons;
    // Last, so that it is cancelled first: a failure reported meanwhile on the store's thread finds the page whole.
    std::unique_ptr<PlatformAsync::Observation> m_writeFailures;
};
