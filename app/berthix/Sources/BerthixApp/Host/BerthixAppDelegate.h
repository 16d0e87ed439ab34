#pragma once

#include <BaseApplication/QZApplicationDelegateBase.h>
#include <BaseLocalization/QtCatalogue.h>
#include <BerthixApp/Host/BerthixApplicationHost.h>

#include <memory>

namespace BerthixAppDelegateDetail {
// Built before the delegate base, which drives the host from its first callback on.
struct HostHolder
{
    HostHolder(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime, BerthixApplicationHost::Seams seams);
    std::unique_ptr<BerthixApplicationHost> applicationHost;
};
} // namespace BerthixAppDelegateDetail

// The application's delegate: builds the host for the life of the process and hands the delegate base the hooks
// that reach the host's crash service and analytics, gives the application its icon and has Qt's own words follow the
// application language. Closing the last window leaves the application running where its menu-bar item brings the
// window back; without the item, the main window's close is the application's quit (the lifecycle's).
class BerthixAppDelegate final
    : private BerthixAppDelegateDetail::HostHolder
    , public QZApplicationDelegateBase
{
public:
    explicit BerthixAppDelegate(std::shared_ptr<QZCrashCaptureRuntime> crashRuntime,
                                BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live());

    BerthixApplicationHost &host() const { return *applicationHost; }

    // A later launch's request to show the application; answers whether the application takes it. While a quit only
    // asks the user, the window with the question comes forward and the question keeps waiting: the quit may still be
    // taken back, and the launch has nothing to wait for. Once the quit has begun, refused.
    bool handleLaterLaunch();

private:
    // Made before the delegate base starts to follow the language, so that the host re-applies its texts with Qt's
    // catalogue of the new language already in place.
    BaseLocalization::QtCatalogue m_qtCatalogue;
};
