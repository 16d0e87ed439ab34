#pragma once

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/IconBatchState.h>
#include <BerthixDomain/IconSettingsIntent.h>
#include <BerthixDomain/IconSettingsState.h>

class BerthixRuntime;
class BerthixStyleCoordinator;

// What the icon settings logic asks of the application around it. Each callable holds its owner weakly and answers
// an empty list, the empty preview, false, an empty set or nothing once the owner is gone.
struct BerthixIconSettingsCollaborators
{
    using BundleAction = std::function<QCoro::Task<void>(QString bundleID)>;

    // The applications the page lists and a style batch considers.
    std::function<QCoro::Task<QList<BerthixDockApp>>()> loadApps;
    std::function<QCoro::Task<BerthixIconSettingsDockPreview>()> loadDockPreview;
    // The applications a restore-all may need.
    std::function<QCoro::Task<QList<BerthixDockApp>>()> loadRestoreApps;
    // Makes the system ready for a batch and shows its own error; false stops the batch before it starts.
    std::function<QCoro::Task<bool>()> prepareBatch;
    std::function<QCoro::Task<void>(QString bundleID, QString iconPath)> setManualIcon;
    BundleAction restoreSystemIcon;
    BundleAction followGlobalStyle;
    BundleAction keepExternalIcon;
    BundleAction reapplyConfiguredIcon;
    std::function<QCoro::Task<BerthixDomain::TextSet>()> externallyModifiedBundleIDs;
    // The application-wide follow-up of a batch: saving, icon caches, stale checks, the Dock.
    std::function<QCoro::Task<void>(BerthixStyleBatchResult)> finalizeBatch;
};

// The rule by which the icon settings page lists applications.
namespace BerthixIconSettingsAppScope {
// Installed, then observed in the Dock, then configured in the profiles; the first record of each bundle
// identifier wins. Sorted by name under the current locale, case-insensitively, then by bundle identifier.
QList<BerthixDockApp> allDiscoveredApps(const QList<BerthixDockApp> &installedApps,
                                        const QList<BerthixDockApp> &observedDockApps,
                                        const QList<BerthixDockApp> &configuredApps);
} // namespace BerthixIconSettingsAppScope

// The logic behind the icon style settings page: owns the page's state, answers its intents, derives its content
// from the runtime and the icon collaborators, and runs the style coordinator's batches, folding their events into
// the state. Every change of state reaches the page through `onStateChange`. Confined to the main thread.
class BerthixIconSettingsCoordinator final : public std::enable_shared_from_this<BerthixIconSettingsCoordinator>
{
    struct Passkey
    {
    };

public:
    static std::shared_ptr<BerthixIconSettingsCoordinator> make(
        std::shared_ptr<BerthixRuntime> configStore, std::shared_ptr<BerthixStyleCoordinator> styleCoordinator,
        BerthixIconSettingsCollaborators collaborators);
    BerthixIconSettingsCoordinator(Passkey, std::shared_ptr<BerthixRuntime> configStore,
                                   std::shared_ptr<BerthixStyleCoordinator> styleCoordinator,
                                   BerthixIconSettingsCollaborators collaborators);

    std::function<void(const BerthixIconSettingsState &)> onStateChange;
    std::function<void(const QString &bundleID)> onChooseManualIcon;

    const BerthixIconSettingsState &state() const { return m_state; }
    // The result of the last batch operation; none while one begins and when it stopped before its batch.
    const std::optional<BerthixStyleBatchResult> &lastBatchResult() const { return m_lastBatchResult; }

    QCoro::Task<void> start();
    // Only the newest of overlapping refreshes writes and publishes its result.
    QCoro::Task<void> refresh();
    // While a batch processes, rolls back or cancels, every intent but a cancel is dropped; a cancel counts only
    // while a batch operation runs.
    QCoro::Task<void> handle(BerthixIconSettingsIntent intent);

private:
    QCoro::Task<void> applySelectedStyle();
    QCoro::Task<void> restoreAllSystemIcons();
    QCoro::Task<void> undoRestoreAll();
    // Begins a batch operation: forgets the last result and lets the system get ready; false stops the operation.
    QCoro::Task<bool> prepareBatch();
    // Ends a batch operation: keeps the result, runs the follow-up and shows the banner.
    QCoro::Task<void> finishBatch(BerthixStyleBatchResult result, BerthixIconSettingsBanner banner);
    void consume(const BerthixIconBatchEvent &event);
    void publish();
    // Callables for the style coordinator that hold this object weakly: a released coordinator cancels the batch
    // and drops its events.
    std::function<bool()> cancellationCheck();
    std::function<void(const BerthixIconBatchEvent &)> eventSink();

    std::shared_ptr<BerthixRuntime> m_configStore;
    std::shared_ptr<BerthixStyleCoordinator> m_styleCoordinator;
    BerthixIconSettingsCollaborators m_collaborators;
    bool m_cancellationRequested = false;
    // From the start of a batch operation until its batch's final event or its end.
    bool m_batchRunning = false;
    qint64 m_refreshGeneration = 0;
    BerthixIconSettingsState m_state;
    std::optional<BerthixStyleBatchResult> m_lastBatchResult;
};
