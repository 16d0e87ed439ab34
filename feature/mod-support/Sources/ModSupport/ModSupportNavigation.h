#pragma once

#include <ModSupport/ModSupportSection.h>

#include <CoreUI/PageStack/PageStackNavigation.h>
#include <CoreUI/Pages/PageMetrics.h>

#include <functional>
#include <memory>

class QZPage;
class QZPageStackWindowController;

// How the support window's section pages are laid out, from the design in force at each call.
namespace ModSupportLayoutMetrics {

constexpr qreal preferredContentWidth = 720;

QZFormPageMetrics content();

} // namespace ModSupportLayoutMetrics

// One page factory per section, filled in by the host: each gets the support window's page stack and the metrics to
// lay its page out with, and returns the section's root page.
struct ModSupportPageFactories
{
    using Factory = std::function<std::shared_ptr<QZPage>(QZPageStackWindowController &, const QZFormPageMetrics &)>;

    Factory account;
    Factory settings;
    Factory feedback;
    Factory about;

    std::shared_ptr<QZPage> makePage(ModSupportSection section, QZPageStackWindowController &controller,
                                     const QZFormPageMetrics &metrics = ModSupportLayoutMetrics::content()) const;
};

namespace ModSupportNavigation {

// The sidebar of the support window: the four sections in case order, opening on the account section, a plain
// return-home button and a footer that quits through `onQuit`. A product name that is blank stops the program.
QZPageStackNavigationConfiguration makeConfiguration(const QString &productName, ModSupportPageFactories pages,
                                                     std::function<void()> onQuit);

} // namespace ModSupportNavigation
