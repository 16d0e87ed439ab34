#pragma once

#include <BerthixApplication/Coordinator/BerthixAppSurfaces.h>
#include <BerthixApplication/Coordinator/BerthixSupportActions.h>

#include <BaseAnalytics/QZAnalyticsReporter.h>
#include <BaseConcurrencyAPI/QZAppSchedulers.h>

#include <QString>

#include <memory>

class BerthixAppCatalogCoordinator;
class BerthixAsyncIconLoader;
class BerthixDockStore;
class BerthixDockSyncEngine;
class BerthixIconAliasManaging;
class BerthixIconStyleEngine;
class BerthixIconPhysicalApplying;
class BerthixRuntime;
class BerthixWorkspaceMonitor;
class HostPaths;

namespace PlatformAsync {
class Clock;
}

// Everything the app coordinator is assembled from, in one record, so that production and tests build it the same
// way: live() makes the real adapters over a host root, and a test replaces only what it cannot drive (the
// surfaces: dialogs, termination).
struct BerthixAppAdapters
{
    std::shared_ptr<BerthixRuntime> configStore;
    QZAppSchedulers schedulers;
    std::shared_ptr<PlatformAsync::Clock> clock;
    QZAnalyticsReporter analyticsReporter;
    std::shared_ptr<BerthixDockStore> dockStore;
    std::shared_ptr<BerthixDockSyncEngine> syncEngine;
    std::shared_ptr<BerthixWorkspaceMonitor> monitor;
    std::shared_ptr<BerthixAppCatalogCoordinator> catalog;
    std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator;
    std::shared_ptr<BerthixIconAliasManaging> aliasManager;
    std::shared_ptr<BerthixAsyncIconLoader> iconLoader;
    std::shared_ptr<BerthixIconStyleEngine> iconStyleEngine;
    BerthixAppSurfaces surfaces;
    BerthixSupportActions supportActions;

    // The Dock, workspace and icon adapters of the host root, with their files in the runtime's configuration
    // directory ("dock-management-session.plist", "app-catalog.sqlite3", the "icon-thumbnails" folder and the
    // alias applications). Creates no file.
    static BerthixAppAdapters live(std::shared_ptr<BerthixRuntime> configStore, const QZAppSchedulers &schedulers,
                                   std::shared_ptr<PlatformAsync::Clock> clock, const HostPaths &host);
};
