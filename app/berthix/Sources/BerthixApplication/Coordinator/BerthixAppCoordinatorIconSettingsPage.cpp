/*
 * Opens the icon settings window and routes its intents. openIconSettings creates the surface
 * controller once and gives it an icon data loader and a style preview renderer. It connects page
 * state and icon picker requests to the view through a QPointer, and sends user intents back to
 * the coordinator through weak references. The three batch intents (apply style, restore all, undo
 * restore all) go through startIconSettingsBatch, which allows one batch at a time in
 * m_styleMutationTask and wraps it in an analytics operation; other intents are spawned straight
 * onto the page. changeIconFromWindow sets or resets one icon and then refreshes the page.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>
#include <BerthixUI/IconStyleSettings/IconSettingsAvailability.h>
#include <BerthixUI/IconStyleSettings/IconSettingsSurfaceController.h>
#include <CoreUI/PageStack/PageStackWindowController.h>

#include <QCoro/QCoroTimer>

#include <QPointer>

#include <chrono>

namespace {

using PageIntent = BerthixIconSettingsIntent;

// The "action" a style batch's analytics operation names.
QString batchAction(const BerthixIconSettingsIntent &intent)
{
    // Intents other than the three named report "other", although isBatch lets only those three
    // reach a batch.
    if (std::holds_alternative<PageIntent::ApplySelectedStyle>(intent.value()))
        return QStringLiteral("apply");
    if (std::holds_alternative<PageIntent::RestoreAllSystemIcons>(intent.value()))
        return QStringLiteral("restore_all");
    if (std::holds_alternative<PageIntent::UndoRestoreAll>(intent.value()))
        return QStringLiteral("undo_restore_all");
    return QStringLiteral("other");
}

using PreviewAsset = std::shared_ptr<const BerthixStylePreviewImageAsset>;

// A style's picture of an application for the page: the one already rendered when it is current, else rendered from
// the application's source icon; both steps on the cpu lane, and none when the view's task was stopped.
QCoro::Task<PreviewAsset> renderStylePreview(QZAppWorkLane cpuLane,
                                             std::shared_ptr<const BerthixIconStyleEngine> engine,
                                             std::weak_ptr<BerthixIconCoordinator> weakIcons, QString cacheDirectory,
                                             BerthixIconStyleID style, BerthixDockApp app)
{
    // Each lambda captures the engine pointer and its arguments by value, so the work on the cpu
    // lane owns what it reads.
    try {
        QCoro::Task<std::optional<QImage>> readingCache = cpuLane.perform(
            [engine, style, app, cacheDirectory] { return engine->cachedPreviewImage(style, app, cacheDirectory); },
            {});
        if (const std::optional<QImage> cached = co_await std::move(readingCache))
            co_return std::make_shared<const BerthixStylePreviewImageAsset>(*cached);
    } catch (const std::exception &) {
        // Rendering below stands in for a cache that could not be read.
    }
    // The icon coordinator is held weakly; once it is gone no source can be read, and an empty
    // asset is the answer.
    const std::shared_ptr<BerthixIconCoordinator> icons = weakIcons.lock();
    if (!icons)
        co_return PreviewAsset();
    try {
        // The source is read before rendering, and an empty source is still passed to the engine.
        QCoro::Task<std::optional<QByteArray>> reading = icons->styleSourceIconData(app, {});
        const std::optional<QByteArray> source = co_await std::move(reading);
        QCoro::Task<std::optional<QImage>> rendering =
            cpuLane.perform([engine, style, app, source,
                             cacheDirectory] { return engine->previewImage(style, app, source, cacheDirectory); },
                            {});
        if (const std::optional<QImage> rendered = co_await std::move(rendering))
            co_return std::make_shared<const BerthixStylePreviewImageAsset>(*rendered);
    } catch (const std::exception &) {
        // No picture: the card keeps its placeholder.
    }
    // Every failure path gives the view an empty pointer rather than an exception.
    co_return PreviewAsset();
}

QCoro::Task<void> refreshAfterOpening(std::shared_ptr<BerthixIconSettingsCoordinator> page)
{
    // One turn of the event loop first, so that the window is on screen before the page's content is loaded.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    QCoro::Task<void> refreshing = page->refresh();
    co_await std::move(refreshing);
}

bool isBatch(const BerthixIconSettingsIntent &intent)
{
    return std::holds_alternative<PageIntent::ApplySelectedStyle>(intent.value())
           || std::holds_alternative<PageIntent::RestoreAllSystemIcons>(intent.value())
           || std::holds_alternative<PageIntent::UndoRestoreAll>(intent.value());
}

} // namespace

QCoro::Task<void> BerthixAppCoordinator::changeIconFromWindow(BerthixOperationContext context, QString bundleID,
                                                              std::optional<QString> iconPath)
{
    const auto self = shared_from_this();
    // Nothing happens while the icon settings feature is off.
    if (!BerthixIconSettingsAvailability::isEnabled)
        co_return;
    // Creates the page logic if needed, so this works even if the window was never opened.
    const std::shared_ptr<BerthixIconSettingsCoordinator> page = makeIconSettingsCoordinator();
    // The page takes no change of an icon while a style batch runs; nor does the window, which goes the same way.
    if (page->state().isProcessing())
        co_return;
    // A given path sets that icon; no path restores the system icon.
    QCoro::Task<void> changing =
        iconPath ? setCustomIcon(bundleID, *iconPath, context) : resetCustomIcon(bundleID, context);
    co_await std::move(changing);
    // The page is refreshed so that an open window shows the change.
    QCoro::Task<void> refreshing = page->refresh();
    co_await std::move(refreshing);
}

QCoro::Task<void> BerthixAppCoordinator::openIconSettings()
{
    const auto self = shared_from_this();
    const std::shared_ptr<QZPageStackWindowController> pageStack = m_adapters.surfaces.iconSettingsPageStack;
    // Both the feature flag and a page stack are required; without either, nothing opens.
    if (!BerthixIconSettingsAvailability::isEnabled || !pageStack)
        co_return;
    const std::shared_ptr<BerthixIconSettingsCoordinator> page = makeIconSettingsCoordinator();
    // The view and its wiring are built only at the first opening; later openings only present and
    // refresh.
    if (!m_iconSettingsPage) {
        const std::shared_ptr<BerthixAsyncIconLoader> loader = m_adapters.iconLoader;
        // The preview renderer captures the cpu lane, the engine, a weak icon coordinator and a
        // style_cache directory under the config directory, so /cfg becomes /cfg/style_cache.
        m_iconSettingsPage = std::make_unique<BerthixIconSettingsSurfaceController>(
            page->state(), [loader](BerthixDockApp app) { return loader->data(std::move(app)); },
            [cpuLane = m_adapters.schedulers.cpu(),
             engine = std::shared_ptr<const BerthixIconStyleEngine>(m_adapters.iconStyleEngine),
             icons = std::weak_ptr<BerthixIconCoordinator>(m_iconCoordinator),
             cacheDirectory = m_adapters.configStore->configDirectory() + QStringLiteral("/style_cache")](
                BerthixIconStyleID style, BerthixDockApp app) {
                return renderStylePreview(cpuLane, engine, icons, cacheDirectory, style, std::move(app));
            });
        // The QPointer becomes null when the view is destroyed, so the page's callbacks stop
        // reaching it.
        const QPointer<BerthixIconSettingsSurfaceController> view = m_iconSettingsPage.get();
        page->onStateChange = [view](const BerthixIconSettingsState &state) {
            if (view)
                view->update(state);
        };
        page->onChooseManualIcon = [view](const QString &bundleID) {
            if (view)
                view->presentIconPicker(bundleID);
        };
        // Both references are weak: an intent that arrives after the coordinator or the page logic
        // is gone is dropped.
        m_iconSettingsPage->onIntent = [weakSelf = weak_from_this(),
                                        weakPage = std::weak_ptr(page)](const BerthixIconSettingsIntent &intent) {
            const std::shared_ptr<BerthixAppCoordinator> coordinator = weakSelf.lock();
            const std::shared_ptr<BerthixIconSettingsCoordinator> pageLogic = weakPage.lock();
            if (coordinator && pageLogic)
                coordinator->handleIconSettingsIntent(intent, pageLogic);
        };
        pageStack->setRoot(m_iconSettingsPage->makeRootPage(pageStack.get()));
    }
    // Presented on every call, reopenings included.
    pageStack->present();
    QCoro::Task<void> refreshing = refreshAfterOpening(page);
    co_await std::move(refreshing);
}

void BerthixAppCoordinator::handleIconSettingsIntent(const BerthixIconSettingsIntent &intent,
                                                     std::shared_ptr<BerthixIconSettingsCoordinator> page)
{
    assertOnOwnerThread();
    if (isBatch(intent)) {
        startIconSettingsBatch(intent, std::move(page));
        return;
    }
    // Nothing waits for it: the page itself drops what it cannot take while a batch runs, a cancel included.
    PlatformAsync::spawn([page = std::move(page), intent](std::stop_token) { return page->handle(intent); });
}

std::optional<PlatformAsync::TaskHandle<void>> BerthixAppCoordinator::startIconSettingsBatch(
    const BerthixIconSettingsIntent &intent, std::shared_ptr<BerthixIconSettingsCoordinator> page)
{
    assertOnOwnerThread();
    // A batch already tracked, or a page still processing, is refused with no handle and no
    // analytics operation.
    if (m_styleMutationTask || page->state().isProcessing())
        return std::nullopt;
    // The analytics operation starts before the task is spawned and is finished inside it on every
    // path.
    const QZAnalyticsOperation analytics =
        m_adapters.analyticsReporter.beginOperation(BerthixAnalytics::iconStyleApplyResult, QString(), QString(),
                                                    {{QStringLiteral("action"), batchAction(intent)}});
    // The handle is kept so that any further batch is refused until runIconSettingsBatch clears
    // it.
    m_styleMutationTask =
        PlatformAsync::spawn([weakSelf = weak_from_this(), analytics, page = std::move(page), intent](std::stop_token) {
            return runIconSettingsBatch(weakSelf, analytics, page, intent);
        });
    return m_styleMutationTask;
}

QCoro::Task<void> BerthixAppCoordinator::runIconSettingsBatch(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                              QZAnalyticsOperation analytics,
                                                              std::shared_ptr<BerthixIconSettingsCoordinator> page,
                                                              BerthixIconSettingsIntent intent)
{
    // An owner released before the task ran still finishes the analytics operation, as a failure.
    if (weakSelf.expired()) {
        analytics.finish(
            BerthixAnalyticsOutcome::failed(QStringLiteral("icon_settings_owner_released")).toOperationOutcome());
        co_return;
    }
    QCoro::Task<void> handling = page->handle(std::move(intent));
    co_await std::move(handling);
    // With no batch result the page did not start the action, and the operation is reported as
    // failed.
    const std::optional<BerthixStyleBatchResult> result = page->lastBatchResult();
    const BerthixAnalyticsOutcome outcome =
        result ? BerthixAnalytics::iconStyleApplyOutcome(*result)
               : BerthixAnalyticsOutcome::failed(QStringLiteral("icon_settings_action_not_started"));
    analytics.finish(outcome.toOperationOutcome());
    // Cleared only while the coordinator lives; clearing it lets the next batch start.
    if (const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock())
        self->m_styleMutationTask.reset();
}
