#pragma once

#include <BerthixApp/Localization/BerthixAppL10n.h>

#include <BaseLocalization/LocalizedTexts.h>
#include <BaseLocalization/QZAppLanguage.h>

class ModAboutInformation;
class ModSettingsConfiguration;
struct ModProductGuideContent;

// What the product gives its secondary pages: the settings page's texts, the about page's product information and
// the product guide's content.
namespace BerthixSecondaryPageInputFactory {

inline const QString settingsPageID = QStringLiteral("berthix.settings.root");
inline const QString productGuideID = QStringLiteral("berthix.product-guide");
inline const QString productGuidePageID = QStringLiteral("berthix.product-guide.root");
// The resource that lists the legal documents, without its extension "json".
inline const QString legalLinksResource = QStringLiteral("ProductLegalLinks.generated");

// The settings page with its general section only, titled as the support window's settings section.
ModSettingsConfiguration settingsConfiguration();
// The product's information from the application's bundle resources under `bundleRoot`, its purpose in each
// supported language from the bundle's own tables. Throws ModAboutInformation::ValidationError.
ModAboutInformation aboutInformation(const QString &bundleRoot);
// The guide in the current language.
ModProductGuideContent productGuideContent();
// The key's text in the bundle's table of `language`, else in the current language.
QString localizedText(BerthixAppL10n::Key key, QZResolvedAppLanguage language,
                      const BaseLocalization::LocalizedTexts &bundleTexts);

} // namespace BerthixSecondaryPageInputFactory
