#include "BerthixAppCoordinator.h"

#include <BerthixApplication/IconManagement/BerthixIconSettingsCoordinator.h>
#include <BerthixApplication/Reporting/BerthixAnalytics.h>

#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixUI/IconStyleSettings/IconSettingsAvailability.h>

namespace {

using PageIntent = BerthixIconSettingsIntent;

// The "action" a style batch's analytics operation names.
QString batchAction(const BerthixIconSettingsIntent &intent)
{
    if (std::holds_alternative<PageIntent::ApplySelectedStyle>(intent.value()))
        return QStringLiteral("apply");
    if (std::holds_alternative<PageIntent::RestoreAllSystemIcons>(intent.value()))
        return QStringLiteral("restore_all");
    if (std::holds_alternative<PageIntent::UndoRestoreAll>(intent.value()))
        return QStringLiteral("undo_restore_all");
    return QStringLiteral("other");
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
    if (!BerthixIconSettingsAvailability::isEnabled)
        co_return;
    const std::shared_ptr<BerthixIconSettingsCoordinator> page = makeIconSettingsCoordinator();
    // The page takes no change of an icon while a style batch runs; nor does the window, which goes the same way.
    if (page->state().isProcessing())
        co_return;
    QCoro::Task<void> changing =
        iconPath ? setCustomIcon(bundleID, *iconPath, context) : resetCustomIcon(bundleID, context);
    co_await std::move(changing);
    QCoro::Task<void> refreshing = page->refresh();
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
    if (m_styleMutationTask || page->state().isProcessing())
        return std::nullopt;
    const QZAnalyticsOperation analytics =
        m_adapters.analyticsReporter.beginOperation(BerthixAnalytics::iconStyleApplyResult, QString(), QString(),
                                                    {{QStringLiteral("action"), batchAction(intent)}});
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
    if (weakSelf.expired()) {
        analytics.finish(
            BerthixAnalyticsOutcome::failed(QStringLiteral("icon_settings_owner_released")).toOperationOutcome());
        co_return;
    }
    QCoro::Task<void> handling = page->handle(std::move(intent));
    co_await std::move(handling);
    const std::optional<BerthixStyleBatchResult> result = page->lastBatchResult();
    const BerthixAnalyticsOutcome outcome =
        result ? BerthixAnalytics::iconStyleApplyOutcome(*result)
               : BerthixAnalyticsOutcome::failed(QStringLiteral("icon_settings_action_not_started"));
    analytics.finish(outcome.toOperationOutcome());
    if (const std::shared_ptr<BerthixAppCoordinator> self = weakSelf.lock())
        self->m_styleMutationTask.reset();
}
