#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/AppIntent.h>
#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include <CoreUI/PageStack/PageStackWindowController.h>
#include <QWidget>

namespace {

// The page's change of a folder, handled as the window's intents are, while the coordinator exists.
QCoro::Task<void> handleWhileAlive(std::weak_ptr<BerthixAppCoordinator> weakSelf, BerthixAppIntent intent)
{
    const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock();
    if (!self)
        co_return;
    QCoro::Task<void> handling = self->handle(std::move(intent));
    co_await std::move(handling);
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
    if (!m_scanPathsPage) {
        const std::weak_ptr<BerthixAppCoordinator> weakSelf = weak_from_this();
        m_scanPathsPage = std::make_unique<BerthixScanPathsSurfaceController>(
            [weakSelf] { return storedScanPaths(weakSelf); },
            [weakSelf](QString path) { return handleWhileAlive(weakSelf, BerthixAppIntent::addScanPath(path)); },
            [weakSelf](QString path) { return handleWhileAlive(weakSelf, BerthixAppIntent::removeScanPath(path)); });
        pageStack->setRoot(m_scanPathsPage->makeRootPage());
    }
    m_scanPathsPage->refreshLocalization();
    pageStack->present();
}
