#pragma once

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/Pages/FormPageHeaderView.h>
#include <CoreUI/Pages/SecondaryPageView.h>
#include <ModSupport/ModSupportNavigation.h>

namespace ModSupportScenes {

// A section a scene of the support window does not show: a page with the section's title only.
inline ModSupportPageFactories::Factory placeholder(ModSupportSection section)
{
    return [section](QZPageStackWindowController &, const QZFormPageMetrics &metrics) -> std::shared_ptr<QZPage> {
        auto *header = new QZFormPageHeaderView(ModSupportSections::title(section), QString());
        return QZSecondaryPage::make(ModSupportSections::id(section) + QStringLiteral(".root"),
                                     ModSupportSections::title(section), std::nullopt,
                                     new QZSecondaryPageView(nullptr, {header}, nullptr, metrics));
    };
}

} // namespace ModSupportScenes
