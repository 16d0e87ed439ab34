/*
 * Builds what the product's secondary pages are given from localization keys: the settings page
 * configuration, the about page information and the product guide content. Nearly every text comes
 * from BerthixAppL10n::resolve. The exception is the about page's purpose: localizedText first
 * looks it up in the bundle's own "Localizable" tables for each language. The settings texts are
 * wrapped in lambdas, so they are resolved each time the lambdas are invoked, not once when the
 * configuration is built.
 */
#include "BerthixSecondaryPageInputFactory.h"

#include <BerthixUI/Localization/BerthixL10n.h>
#include <ModAbout/ModAboutBundle.h>
#include <ModAbout/ModAboutModels.h>
#include <ModProductGuide/ModProductGuideModels.h>
#include <ModSettings/ModSettingsModels.h>
#include <ModSupport/ModSupportSection.h>

namespace BerthixSecondaryPageInputFactory {

namespace {

using Key = BerthixAppL10n::Key;
// A pointer to the resolver, so that calls below read resolve(key).
constexpr auto resolve = &BerthixAppL10n::resolve;

const QString productName = QStringLiteral("Berthix");

} // namespace

ModSettingsConfiguration settingsConfiguration()
{
    // The three std::nullopt arguments leave the configuration's remaining optional parts unset.
    return ModSettingsConfiguration(
        settingsPageID, ModSettingsLocalizedText([] { return ModSupportSections::title(ModSupportSection::settings); }),
        ModSettingsLocalizedText([] { return BerthixL10n::text(BerthixL10n::Key::settingsIntroduction); }),
        std::nullopt, std::nullopt, std::nullopt);
}

ModAboutInformation aboutInformation(const QString &bundleRoot)
{
    const ModAboutBundle bundle(bundleRoot);
    // The builder's callback captures texts by reference, and texts lives only until this function
    // returns; build() is called below, within that lifetime.
    const BaseLocalization::LocalizedTexts texts(bundleRoot, QStringLiteral("Localizable"));
    const ModAboutBundledInformationBuilder builder(bundle, productName, [&texts](QZResolvedAppLanguage language) {
        return localizedText(Key::aboutPurpose, language, texts);
    });
    return builder.build();
}

ModProductGuideContent productGuideContent()
{
    // Resolves the title and body keys and passes the symbol name through unchanged.
    const auto step = [](Key title, Key body, const char *symbol) {
        return ModProductGuideStep{resolve(title), resolve(body), QString::fromLatin1(symbol)};
    };
    ModProductGuideContent content;
    content.title = resolve(Key::guideTitle);
    content.subtitle = resolve(Key::guideIntroduction);
    content.principle = {resolve(Key::guidePrincipleTitle), resolve(Key::guidePrincipleBody)};
    content.stepsTitle = resolve(Key::guideStepsTitle);
    content.steps = {
        step(Key::guideStepCreateTitle, Key::guideStepCreateBody, "plus.rectangle.on.rectangle"),
        step(Key::guideStepEditTitle, Key::guideStepEditBody, "slider.horizontal.3"),
        step(Key::guideStepApplyTitle, Key::guideStepApplyBody, "dock.rectangle"),
        step(Key::guideStepRestoreTitle, Key::guideStepRestoreBody, "arrow.uturn.backward.circle"),
    };
    // A title followed by three entries, each holding a single resolved text.
    content.boundaries = {resolve(Key::guideBoundariesTitle),
                          {{resolve(Key::guideBoundarySystemItems)},
                           {resolve(Key::guideBoundaryDraft)},
                           {resolve(Key::guideBoundaryRecovery)}}};
    content.updateNote = {resolve(Key::guideUpdateTitle), resolve(Key::guideUpdateBody)};
    return content;
}

QString localizedText(Key key, QZResolvedAppLanguage language, const BaseLocalization::LocalizedTexts &bundleTexts)
{
    // When the bundle's table for `language` has no entry for the key, value_or falls back to the
    // key's text in the current language. resolve(key) is evaluated even when the bundle has the
    // text, because value_or takes its argument as a value.
    return bundleTexts.ownText(BerthixAppL10n::rawValue(key), language).value_or(resolve(key));
}

} // namespace BerthixSecondaryPageInputFactory
