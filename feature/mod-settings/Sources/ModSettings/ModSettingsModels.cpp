/*
 * Turns every kind of text source into one resolver that takes a localization snapshot, and checks
 * the settings configuration's page id. A fixed string is captured by value and returned
 * unchanged. A zero-argument function ignores the snapshot and is called again at each resolve. A
 * Resolver is stored as given.
 */
#include "ModSettingsModels.h"

#include <CoreUI/Precondition.h>

ModSettingsLocalizedText::ModSettingsLocalizedText(QString text)
    : m_resolver([text = std::move(text)](const QZLocalizationSnapshot &) { return text; })
{
}

ModSettingsLocalizedText::ModSettingsLocalizedText(std::function<QString()> resolve)
    : m_resolver([resolve = std::move(resolve)](const QZLocalizationSnapshot &) { return resolve(); })
{
}

ModSettingsLocalizedText::ModSettingsLocalizedText(Resolver resolve)
    : m_resolver(std::move(resolve))
{
}

ModSettingsConfiguration::ModSettingsConfiguration(QString pageID, ModSettingsLocalizedText title,
                                                   ModSettingsLocalizedText introduction,
                                                   std::optional<QZAnalyticsPreferenceBinding> analytics,
                                                   std::optional<ModSettingsAccessibilityConfiguration> accessibility,
                                                   std::optional<ModSettingsCustomSectionConfiguration> customSection)
    : pageID(std::move(pageID))
    , title(std::move(title))
    , introduction(std::move(introduction))
    , analytics(std::move(analytics))
    , accessibility(std::move(accessibility))
    , customSection(std::move(customSection))
{
    // This checks the member, not the moved-from parameter. A blank or whitespace-only id such as
    // " " stops the program.
    CorvaneCoreUI::precondition(!this->pageID.trimmed().isEmpty(), "a settings page needs a page id");
}
