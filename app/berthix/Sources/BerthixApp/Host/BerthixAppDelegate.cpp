#include "BerthixAppDelegate.h"

#include <BaseAnalytics/QZAnalyticsApplicationRuntime.h>
#include <BaseConcurrencyImpl/QZDefaultAppSchedulers.h>
#include <BaseCrash/QZCrashService.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <BerthixApp/Host/BerthixProductIcon.h>

#include <CoreUI/WindowStack/WindowStackController.h>

#include <QApplication>
#include <QIcon>

BerthixAppDelegateDetail::HostHolder::HostHolder(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime,
                                                 BerthixApplicationHost::Seams seams)
    : applicationHost(std::make_unique<BerthixApplicationHost>(std::move(crashRuntime), std::move(seams)))
{
}

namespace {

// Past it the process ends with the lanes' last jobs still running: a job that hangs must not hold the quit.
constexpr std::chrono::seconds laneSettlingBound(10);

QCoro::Task<void> flushBeforeTermination(BerthixApplicationHost &host)
{
    QCoro::Task<void> flushing = host.analyticsRuntime().flushAndWait();
    co_await std::move(flushing);
    // Work the quit cancelled, an icon load for one, still runs its job on a lane: the loop turns until the job has
    // resumed its waiter, which ends instead of staying suspended, and leaking, once the loop has stopped.
    QCoro::Task<bool> settling = QZDefaultAppSchedulers::settleLanes(laneSettlingBound);
    co_await std::move(settling);
}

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
    dependencies.flushBeforeTermination = [&host] { return flushBeforeTermination(host); };
    dependencies.cleanUp = [&host] { host.releaseDiagnostics(); };
    return dependencies;
}

} // namespace

BerthixAppDelegate::BerthixAppDelegate(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime,
                                       BerthixApplicationHost::Seams seams)
    : HostHolder(std::move(crashRuntime), std::move(seams))
    , QZApplicationDelegateBase(*applicationHost, coreDependencies(*applicationHost), false)
    , m_qtCatalogue(*QZLocalizationCenter::shared())
{
    // What a bundle's icon is elsewhere: the picture the About page shows and the desktop puts on every window.
    QApplication::setWindowIcon(BerthixProductIcon::icon());
}

bool BerthixAppDelegate::handleLaterLaunch()
{
    // Asked first: it brings in a termination signal that came meanwhile, which ends the question unanswered.
    if (handleReopen())
        return true;
    if (!isAskingBeforeTermination())
        return false;
    applicationHost->windowStack().restoreActiveFocus();
    if (QWidget *question = QApplication::activeModalWidget()) {
        question->raise();
        question->activateWindow();
    }
    return true;
}
