/*
 * Builds the support window's sidebar and gives its section pages their layout. makeConfiguration
 * turns each section, in case order, into a navigation item whose title, symbol and page are
 * produced by closures. Each page closure routes through one shared ModSupportPageFactories to
 * makePage, which picks the host's factory for that section. Titles and metrics are worked out
 * when they are asked for, not when the configuration is made, so they follow the current language
 * and design.
 */
#include "ModSupportNavigation.h"

#include "ModSupportL10n.h"

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/Symbols/SymbolTable.h>

// The width is fixed at 720; the insets and spacing come from the design tokens in force at the
// moment of the call.
QZFormPageMetrics ModSupportLayoutMetrics::content()
{
    const QZUIDesignTokens &design = QZUIDesign::current();
    return QZFormPageMetrics(preferredContentWidth, design.component().form.horizontalInset,
                             design.atom().layout.standard, design.component().form.contentSpacing,
                             QZFormPageAlignment::leading);
}

std::shared_ptr<QZPage> ModSupportPageFactories::makePage(ModSupportSection section,
                                                          QZPageStackWindowController &controller,
                                                          const QZFormPageMetrics &metrics) const
{
    // Every enumerator has a case; the null return is reached only by a value outside the
    // enumeration.
    switch (section) {
    case ModSupportSection::account:
        return account(controller, metrics);
    case ModSupportSection::settings:
        return settings(controller, metrics);
    case ModSupportSection::feedback:
        return feedback(controller, metrics);
    case ModSupportSection::about:
        return about(controller, metrics);
    }
    return nullptr;
}

QZPageStackNavigationConfiguration ModSupportNavigation::makeConfiguration(const QString &productName,
                                                                           ModSupportPageFactories pages,
                                                                           std::function<void()> onQuit)
{
    CorvaneCoreUI::precondition(!productName.trimmed().isEmpty(), "the support window needs a product name");
    // One immutable copy is shared by all four item closures and lives as long as any of them.
    auto sharedPages = std::make_shared<const ModSupportPageFactories>(std::move(pages));
    std::vector<QZPageStackNavigationItem> items;
    for (ModSupportSection section : ModSupportSections::allCases()) {
        items.emplace_back(
            ModSupportSections::id(section), [section] { return ModSupportSections::title(section); },
            [section] { return ModSupportSections::systemSymbolName(section); },
            [section, sharedPages](QZPageStackWindowController &controller) {
                // Metrics are taken when the page is built, so a page built after a design change
                // uses the new design.
                return sharedPages->makePage(section, controller, ModSupportLayoutMetrics::content());
            });
    }
    // The quit title formats `productName` as passed, untrimmed: the precondition only rejects a
    // name that is blank after trimming.
    QZPageStackNavigationFooterAction quit(
        [productName] { return ModSupportL10n::format(ModSupportL10n::Key::quit, {productName}); },
        QZSymbolName(u"power"), std::move(onQuit));
    // The sidebar opens on the account section, and the return-home title is resolved again at
    // each call.
    return QZPageStackNavigationConfiguration([] { return ModSupportL10n::resolve(ModSupportL10n::Key::returnHome); },
                                              std::move(items), ModSupportSections::id(ModSupportSection::account),
                                              std::move(quit), QZPageStackReturnHomeStyle::plain);
}
