#include "BerthixAppDelegate.h"

#include <BaseAnalytics/QZAnalyticsApplicationRuntime.h>
#include <BaseCrash/QZCrashService.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BerthixApp/Host/BerthixProductIcon.h>

#include <QApplication>
#include <QIcon>

BerthixAppDelegateDetail::HostHolder::HostHolder(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime,
                                                 BerthixApplicationHost::Seams seams)
    : applicationHost(std::make_unique<BerthixApplicationHost>(std::move(crashRuntime), std::move(seams)))
{
}

namespace {

QZApplicationCoreDependencies coreDependencies(BerthixApplicationHost &host)
{
    QZApplicationCoreDependencies dependencies;
    dependencies.localizationCenter = QZLocalizationCenter::shared();
    dependencies.installMenu = [&host] { host.installApplicationMenu(); };
    dependencies.didBecomeActive = [&host] {
        if (QZCrashService *service = host.crashService())
            service->applicationDidBecomeActive();
    };
    dependencies.didFinishStartup = [&host] {
        if (QZCrashService *service = host.crashService())
            service->applicationDidFinishLaunching();
    };
    dependencies.flushBeforeTermination = [&host] { return host.analyticsRuntime().flushAndWait(); };
    dependencies.cleanUp = [&host] { host.releaseDiagnostics(); };
    return dependencies;
}

} // namespace

BerthixAppDelegate::BerthixAppDelegate(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime,
                                       BerthixApplicationHost::Seams seams)
    : HostHolder(std::move(crashRuntime), std::move(seams))
    , QZApplicationDelegateBase(*applicationHost, coreDependencies(*applicationHost), false)
{
    // What a bundle's icon is elsewhere: the picture the About page shows and the desktop puts on every window.
    QApplication::setWindowIcon(BerthixProductIcon::icon());
}
