/*
 * Opens the scan-paths page in its own page-stack window, building its controller on the first
 * opening only. The controller reaches the coordinator through callbacks that hold a weak pointer:
 * one reads the stored paths, two hand an add or remove of a path to the coordinator as intents
 * and answer with the status that intent told, and a predicate is false for default scan paths.
 * Once the coordinator is gone, every callback answers with an empty value.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixDomain/AppIntent.h>
#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include <CoreUI/PageStack/PageStackWindowController.h>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The page's change of a folder, handled as the window's intents are, while the coordinator exists. It answers the
// first status the change told, for the page to show in its own window: the main window may lie behind it.
QCoro::Task<BerthixStatus> handleWhileAlive(std::weak_ptr<BerthixAppCoordinator> weakSelf, BerthixAppIntent intent)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return BerthixStatus::none();
    const BerthixRuntime &runtime = *self->adapters().configStore;
    // statusCount grows with each status told, so its difference across the handling is how many
    // this intent told.
    const std::uint64_t toldBefore = runtime.runtimeState().statusCount;
    QCoro::Task<void> handling = self->handle(std::move(intent));
    co_await std::move(handling);
    const BerthixRuntimeState &state = runtime.runtimeState();
    const std::uint64_t told = state.statusCount - toldBefore;
    const qsizetype kept = state.recentStatuses.size();
    if (told == 0 || kept == 0)
        co_return BerthixStatus::none();
    // With five statuses kept and two told, index 5 - 2 = 3 is the older of the two; when more
    // were told than are kept, the clamp picks the oldest kept, index 0.
    co_return state.recentStatuses.at(kept - qsizetype(std::min<std::uint64_t>(told, std::uint64_t(kept))));
}

QCoro::Task<QStringList> storedScanPaths(std::weak_ptr<BerthixAppCoordinator> weakSelf)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    co_return self ? self->adapters().configStore->scanPaths() : QStringList();
}

} // namespace

void BerthixAppCoordinator::openScanPaths()
{
    assertOnOwnerThread();
    const std::shared_ptr<QZPageStackWindowController> pageStack = m_adapters.surfaces.scanPathsPageStack;
    if (!pageStack)
        return;
    // The controller and its root page are built once; later openings reuse them.
    if (!m_scanPathsPage) {
        const std::weak_ptr<BerthixAppCoordinator> weakSelf = weak_from_this();
        m_scanPathsPage = std::make_unique<BerthixScanPathsSurfaceController>(
            [weakSelf] { return storedScanPaths(weakSelf); },
            [weakSelf](QString path) { return handleWhileAlive(weakSelf, BerthixAppIntent::addScanPath(path)); },
            [weakSelf](QString path) { return handleWhileAlive(weakSelf, BerthixAppIntent::removeScanPath(path)); },
            [](const QString &path) { return !isDefaultScanPath(path); }, BerthixAppCatalogPath::canonical(u"~"_s));
        pageStack->setRoot(m_scanPathsPage->makeRootPage());
    }
    // The texts are redone at each opening, so a language changed while the page was closed shows.
    m_scanPathsPage->refreshLocalization();
    pageStack->present();
}
