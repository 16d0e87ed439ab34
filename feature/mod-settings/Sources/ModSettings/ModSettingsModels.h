#pragma once

#include <BaseInject/QZAnalyticsPreferenceBinding.h>
#include <BaseLocalization/QZLocalizationCenter.h>

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

// A text the page asks for anew at every resolution: fixed, read from a live
// source, or chosen by the language.
class ModSettingsLocalizedText
{
public:
    using Resolver = std::function<QString(const QZLocalizationSnapshot &)>;

    explicit ModSettingsLocalizedText(QString text);
    explicit ModSettingsLocalizedText(std::function<QString()> resolve);
    explicit ModSettingsLocalizedText(Resolver resolve);

    QString resolve(const QZLocalizationSnapshot &snapshot) const { return m_resolver(snapshot); }

private:
    Resolver m_resolver;
};

enum class ModSettingsAccessibilityStatus { checking, required, granted };

struct ModSettingsAccessibilityConfiguration
{
    ModSettingsLocalizedText requiredDetail;
    ModSettingsLocalizedText grantedDetail;
    std::function<void()> requestPermission;
    std::function<void()> openSystemSettings;
};

// A titled section whose content the caller makes and re-texts.
struct ModSettingsCustomSectionConfiguration
{
    ModSettingsLocalizedText title;
    std::function<QWidget *()> makeContentView;
    std::function<void(QWidget *, const QZLocalizationSnapshot &)> updateContentView;
};

// What the settings page shows besides its general section.
class ModSettingsConfiguration
{
public:
    // A blank page id stops the program.
    ModSettingsConfiguration(QString pageID, ModSettingsLocalizedText title, ModSettingsLocalizedText introduction,
                             std::optional<QZAnalyticsPreferenceBinding> analytics,
                             std::optional<ModSettingsAccessibilityConfiguration> accessibility,
                             std::optional<ModSettingsCustomSectionConfiguration> customSection);

    QString pageID;
    ModSettingsLocalizedText title;
    ModSettingsLocalizedText introduction;
    std::optional<QZAnalyticsPreferenceBinding> analytics;
    std::optional<ModSettingsAccessibilityConfiguration> accessibility;
    std::optional<ModSettingsCustomSectionConfiguration> customSection;
};
