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

private:
    // Made before the delegate base starts to follow the language, so that the host re-applies its texts with Qt's
    // catalogue of the new language already in place.
    BaseLocalization::QtCatalogue m_qtCatalogue;
};
