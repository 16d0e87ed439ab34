/*
 * Two first-run steps of the coordinator. The first adopts the Dock's own pinned tiles as the
 * active profile, but only when the configured profile has no usable application tile and the Dock
 * does. The second finishes a development reset: it cleans development artifacts on the io lane,
 * invalidates the icon loader, then stamps and saves the current Dock persistence format version.
 * Both keep a strong reference to the coordinator across every await.
 */
#include "BerthixAppCoordinator.h"

#include <BerthixApplication/Reporting/BerthixAppEvent.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>

#include <BerthixDomain/Config.h>
#include <BerthixDomain/TargetLayout.h>
#include <BerthixSystem/Config/BerthixDevelopmentArtifactCleaner.h>
#include <BerthixSystem/Dock/BerthixDockStore.h>
#include <BerthixSystem/Icons/BerthixAsyncIconLoader.h>

QCoro::Task<void> BerthixAppCoordinator::importCurrentDockProfileIfNeeded(std::stop_token token)
{
    // Keeps the coordinator alive across the suspensions below, since members are used after each
    // await.
    const auto self = shared_from_this();
    // The test is whether a usable application tile exists: a profile of separators only, or of applications
    // that are gone, takes the Dock's tiles too.
    if (BerthixDockTargetLayout::containsApplication(configuredDockItems()))
        co_return;
    QCoro::Task<QList<BerthixDockLayoutItem>> reading = m_adapters.dockStore->currentPinnedDockItems(token);
    const QList<BerthixDockLayoutItem> pinned = co_await std::move(reading);
    // A Dock with no application tile adds nothing, so the configured items are left as they are
    // rather than replaced.
    if (!BerthixDockTargetLayout::containsApplication(pinned))
        co_return;
    // The adopted items are saved at once with persistNow rather than left for a later save.
    m_adapters.configStore->setActiveDockItems(pinned);
    QCoro::Task<void> saving = m_adapters.configStore->persistNow();
    co_await std::move(saving);
}

// Never throws: a failure leaves the stored version old, so the next start tries again.
QCoro::Task<void> BerthixAppCoordinator::finalizeDevelopmentReset()
{
    const auto self = shared_from_this();
    const QString directory = m_adapters.configStore->configDirectory();
    BerthixDevelopmentArtifactCleanupResult cleanup;
    try {
        // Cleaning touches the file system, so it runs on the io lane; the lambda captures the
        // directory by value.
        QCoro::Task<BerthixDevelopmentArtifactCleanupResult> cleaning = m_adapters.schedulers.io().perform(
            [directory] { return BerthixDevelopmentArtifactCleaner::clean(directory); }, {});
        cleanup = co_await std::move(cleaning);
    } catch (const std::exception &) {
        BerthixDiagnostics::record(BerthixAppEvent::developmentArtifactsFailed);
        co_return;
    }
    QCoro::Task<void> invalidating = m_adapters.iconLoader->invalidate();
    co_await std::move(invalidating);
    // Set only after the clean and the icon invalidation have both finished, so a stored current
    // version means both happened.
    m_adapters.configStore->setDockPersistenceFormatVersion(BerthixConfig::currentDockPersistenceFormatVersion);
    try {
        QCoro::Task<void> saving = m_adapters.configStore->persistNow();
        co_await std::move(saving);
    } catch (const std::exception &) {
        BerthixDiagnostics::record(BerthixAppEvent::developmentArtifactsFailed);
        co_return;
    }
    // The count is reported only when something was removed; for example, two removed paths record
    // a count of 2.
    if (!cleanup.removedPaths.isEmpty()) {
        QZDiagnosticFields fields;
        fields.insert(QStringLiteral("count"), QZDiagnosticFieldValue::integer(cleanup.removedPaths.size()));
        BerthixDiagnostics::record(BerthixAppEvent::developmentArtifactsRemoved, std::nullopt, fields);
    }
}
