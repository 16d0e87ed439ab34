/*
 * Assembles the production adapters for the coordinator. Each file-backed adapter gets a path
 * inside the runtime's configuration directory, and the Dock store is shared between the record
 * and the sync engine. Analytics is disabled, and the surfaces and support actions are left empty
 * for whoever assembles the coordinator.
 */
#include "BerthixAppAdapters.h"

#include <BerthixApplication/IconManagement/IconAdapterConformances.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/AppCatalogCoordinator.h>
#include <BerthixCatalog/WorkspaceMonitor.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSessionStore.h>
#include <BerthixSystem/DockSync/BerthixDockSyncEngine.h>
#include <BerthixSystem/Icons/BerthixAliasAppManager.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <HostPaths/HostPaths.h>
#include <PlatformAsync/Clock.h>

BerthixAppAdapters BerthixAppAdapters::live(std::shared_ptr<BerthixRuntime> configStore,
                                            const QZAppSchedulers &schedulers,
                                            std::shared_ptr<PlatformAsync::Clock> clock, const HostPaths &host)
{
    // The directory is read before configStore is moved into the record below; reading it
    // afterwards would go through an empty pointer. The path helper captures it by reference and
    // is used only inside this function.
    const QString directory = configStore->configDirectory();
    const auto inDirectory = [&directory](const QString &name) -> QString {
        return directory + QLatin1Char('/') + name;
    };

    // Created before the record because the sync engine is built on *dockStore. The record keeps a
    // shared pointer to that same store.
    const auto dockStore = std::make_shared<BerthixDockStore>(schedulers, host);
    // Designated initializers must follow the member order of the declaration. A null clock is
    // replaced by the system clock, so only callers that want a different clock need to pass one.
    BerthixAppAdapters adapters{
        .configStore = std::move(configStore),
        .schedulers = schedulers,
        .clock = clock ? std::move(clock) : std::make_shared<PlatformAsync::SystemClock>(),
        .analyticsReporter = QZAnalyticsReporter::disabled(),
        .dockStore = dockStore,
        .syncEngine = std::make_shared<BerthixDockSyncEngine>(
            *dockStore, std::make_unique<BerthixDockManagementSessionStore>(
                            inDirectory(BerthixDockManagementSessionStore::fileName()))),
        .monitor = std::make_shared<BerthixWorkspaceMonitor>(host),
        .catalog = std::make_shared<BerthixAppCatalogCoordinator>(inDirectory(QStringLiteral("app-catalog.sqlite3")),
                                                                  schedulers),
        .iconApplicator = std::make_shared<BerthixApplication::IconApplicatorConformance>(),
        .aliasManager =
            std::make_shared<BerthixApplication::AliasAppManagerConformance>(BerthixAliasAppManager(directory)),
        .iconLoader =
            std::make_shared<BerthixAsyncIconLoader>(schedulers, inDirectory(QStringLiteral("icon-thumbnails"))),
        .iconStyleEngine = std::make_shared<BerthixIconStyleEngine>(),
        .surfaces = {},
        .supportActions = {},
    };
    return adapters;
}
