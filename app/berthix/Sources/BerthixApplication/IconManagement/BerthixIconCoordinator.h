#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinatorResults.h>
#include <BerthixApplication/IconManagement/BerthixManagedIconRecord.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/IconBatchState.h>
#include <BerthixSystem/Icons/BerthixPreparedIcon.h>
#include <PlatformAsync/TaskHandle.h>

class BerthixIconAliasManaging;
class QThread;
class BerthixIconManagementSessionStore;
class BerthixIconPhysicalApplying;
class BerthixRuntime;

namespace PlatformAsync {
class Clock;
}

namespace BerthixApplication {
class IconMutationTools;
}

// The one way the application layer changes the icon of an installed application on disk. Each change journals
// the icon the application had before, changes the global icon configuration on the runtime, and changes the bundle
// (or an alias application standing in for it) on the private serial lane "icon-mutation", so no two icon changes
// ever run at once; a newly chosen icon whose bundle change fails is rolled back in both. Confined to the main
// thread. Every asynchronous operation keeps the coordinator alive while it runs and hands every lane job the
// caller's stop token: a cancelled lane job counts as a refusal, with a fixed fallback per operation.
class BerthixIconCoordinator final : public std::enable_shared_from_this<BerthixIconCoordinator>
{
    struct Passkey
    {
    };

public:
    // True for an application whose bundle is never changed in place.
    using IsSystemApp = std::function<bool(const QString &path)>;
    using FindApp = std::function<std::optional<BerthixDockApp>(const QString &bundleID)>;

    // Without an applicator, the system's icon applicator; without a journal store, one on the runtime's
    // configuration directory; without a test, the alias manager's system-application test; without a clock, real
    // time.
    static std::shared_ptr<BerthixIconCoordinator> make(
        std::shared_ptr<BerthixRuntime> configStore, const QZAppSchedulers &schedulers,
        std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator,
        std::shared_ptr<BerthixIconAliasManaging> aliasManager,
        std::shared_ptr<BerthixIconManagementSessionStore> managementSessionStore = nullptr,
        IsSystemApp isSystemApp = {}, std::shared_ptr<PlatformAsync::Clock> clock = nullptr);

    BerthixIconCoordinator(Passkey, std::shared_ptr<BerthixRuntime> configStore, const QZAppSchedulers &schedulers,
                           std::shared_ptr<BerthixIconPhysicalApplying> iconApplicator,
                           std::shared_ptr<BerthixIconAliasManaging> aliasManager,
                           std::shared_ptr<BerthixIconManagementSessionStore> managementSessionStore,
                           IsSystemApp isSystemApp, std::shared_ptr<PlatformAsync::Clock> clock);
    ~BerthixIconCoordinator();
    BerthixIconCoordinator(const BerthixIconCoordinator &) = delete;
    BerthixIconCoordinator &operator=(const BerthixIconCoordinator &) = delete;

    // The journal, shared with the app coordinator, which binds and clears it.
    const std::shared_ptr<BerthixIconManagementSessionStore> &managementSessionStore() const
    {
        return m_managementSessionStore;
    }

    // --- One application ---
    // A new icon for the application (`manual` when the user chose the file): journalled, configured, then applied;
    // a failed application leaves the configuration exactly as before the call and the bundle as it describes.
    QCoro::Task<BerthixIconApplyResult> applyCustomIcon(QString iconPath, BerthixDockApp app, bool manual,
                                                        std::stop_token token);
    // Puts an icon the configuration already names back on the application; the configuration is not touched.
    QCoro::Task<BerthixIconApplyResult> reapplyConfiguredIcon(QString iconPath, BerthixDockApp app,
                                                              std::stop_token token);
    // The user takes the custom icon away: the configuration entries go even when the bundle cannot be cleared.
    // False without an application or when the bundle kept its icon.
    QCoro::Task<bool> clearCustomIcon(QString bundleID, std::optional<BerthixDockApp> app, std::stop_token token);
    // Stops managing an application whose icon someone else changed; its bundle and alias application stay.
    void relinquishExternalIcon(const QString &bundleID, bool excludesGlobalStyle);
    QCoro::Task<std::optional<QString>> usableAliasPath(QString bundleID, QString expectedIconPath,
                                                        std::stop_token token);
    // The managed applications that someone else changed since the product last did; an application whose check
    // could not run counts as changed.
    QCoro::Task<BerthixDomain::TextSet> externallyModifiedBundleIDs(std::stop_token token);
    // The image a style is rendered from: the application's original icon when the product already changed it,
    // else what it shows now. Kept for the life of the process per application state; concurrent requests for one
    // application share one capture.
    QCoro::Task<std::optional<QByteArray>> styleSourceIconData(BerthixDockApp app, std::stop_token token);
    // Throws the journal's refusal (a journal of another session, an unreadable journal).
    void bindManagementSession(const QUuid &sessionID);

    // --- Changes prepared ahead of their turn (batches, the start-up's re-application) ---
    // The decoding and encoding of an icon change, on the cpu lane, so that the change itself, in its turn on the icon
    // lane, only writes. Never fails: what cannot be prepared (or is cancelled) is left to the change.
    QCoro::Task<BerthixPreparedIcon> prepareIconChange(QString iconPath, BerthixDockApp app, std::stop_token token);
    // applyCustomIcon() and reapplyConfiguredIcon() with the icon prepared ahead.
    QCoro::Task<BerthixIconApplyResult> applyPreparedIcon(BerthixPreparedIcon icon, BerthixDockApp app, bool manual,
                                                          std::stop_token token);
    QCoro::Task<BerthixIconApplyResult> reapplyPreparedIcon(BerthixPreparedIcon icon, BerthixDockApp app,
                                                            std::stop_token token);

    // --- Over time ---
    // Puts back every journalled icon that nobody else changed since; stops at the first that cannot be put back
    // (BerthixIconSessionRestoreError naming it and what was put back before it), leaving the later ones and the
    // journal as they are.
    QCoro::Task<BerthixIconSessionRestoreResult> restoreManagedIconsForSession(std::stop_token token);
    void clearRestoredManagementJournal();
    // Tries each pending icon application again. Skipped while no Dock management session is bound: a journal
    // written then would lie under a random session and refuse the real one.
    QCoro::Task<BerthixPendingIconRetryResult> retryPendingIconApplications(FindApp findApp, std::stop_token token);
    // After an icon went on a running application: checks once, 2.5 s later, whether it still shows its old icon,
    // and if so registers it for a Dock restart once it has quit. Returns at once.
    void scheduleStaleIconCheck(const BerthixDockApp &app, const QString &iconPath);
    // Forgets the registered applications that no longer run and answers how many there were.
    int completeDeferredIconRefreshes(const BerthixDomain::TextSet &runningBundleIDs);
    QCoro::Task<BerthixIconPhysicalMutationResult> clearManagedPhysicalState(QString bundleID,
                                                                             std::optional<BerthixDockApp> app,
                                                                             BerthixGlobalIconConfig config,
                                                                             std::stop_token token);

    // --- The mutation core, shared with the style batches ---
    // Captures the bundle's icon and journals it as the original once per application; throws the lane's or the
    // journal's error, having changed nothing.
    QCoro::Task<void> preparePhysicalMutation(BerthixDockApp app, std::stop_token token);
    // On the bundle itself where it may be written, else through an alias application; never `pending`.
    QCoro::Task<BerthixIconApplyResult> applyIconFile(QString iconPath, BerthixDockApp app, std::stop_token token);
    QCoro::Task<void> markCurrentManagedState(BerthixDockApp app, BerthixManagedIconMutationRoute route,
                                              std::optional<QString> aliasPath, std::stop_token token);
    // Puts the application back to the state the configuration describes and journals it.
    QCoro::Task<BerthixIconPhysicalMutationResult> restorePhysicalState(BerthixDockApp app,
                                                                        BerthixGlobalIconConfig config,
                                                                        std::stop_token token);
    QCoro::Task<int> removeAliasApps(BerthixDomain::TextSet bundleIDs, std::stop_token token);
    QCoro::Task<bool> refreshIconRegistration(QList<BerthixDockApp> apps, std::stop_token token);
    QCoro::Task<bool> clearPhysicalIcon(BerthixDockApp app, std::stop_token token);

    // "<bundle id>|<standardised bundle path>|<identity of its Info.plist>|<standardised icon path>|<its identity>",
    // the last two empty without an icon path.
    static QString styleSourceCacheKey(const BerthixDockApp &app);
    // "<modification time in seconds since 1970>|<size>"; "0.0|0" for a file whose attributes cannot be read.
    static QString fileIdentity(const QString &path);

private:
    // The caches and the deferred-refresh set are the main thread's alone.
    void assertOnOwnerThread() const;
    // A whole icon change (the original journalled, the icon applied, its route journalled) as one icon lane job,
    // then the route's configuration on the runtime. A status alone means that the original could not be
    // journalled (or the caller was cancelled before the job began) and nothing was changed. A job once begun runs
    // to its end and is answered: cut off, its change would be on disk without its configuration.
    using IconChangeOutcome = std::variant<BerthixStatus, BerthixIconApplyResult>;
    QCoro::Task<IconChangeOutcome> changeIcon(BerthixPreparedIcon icon, BerthixDockApp app, std::stop_token token);
    // markCurrentManagedState() with its failure dropped: the bundle is as it should be, only its record lags.
    QCoro::Task<void> recordManagedState(BerthixDockApp app, BerthixManagedIconMutationRoute route,
                                         std::optional<QString> aliasPath, std::stop_token token);
    // The alias application's removal as one lane job; a cancelled job leaves it, which only costs disk space.
    QCoro::Task<void> removeAliasApp(QString bundleID, std::stop_token token);
    // Puts back the bundle's original from the journal record, or removes the new alias application, after the
    // journal refused to record a change. Never fails.
    QCoro::Task<void> rollbackJournalFailure(BerthixDockApp app, std::optional<QString> aliasPath,
                                             std::stop_token token);
    static QCoro::Task<std::optional<QByteArray>> loadStyleSourceIconData(
        std::weak_ptr<BerthixIconCoordinator> weakSelf, BerthixDockApp app, std::stop_token token);
    static QCoro::Task<void> runStaleIconCheck(std::weak_ptr<BerthixIconCoordinator> weakSelf,
                                               std::shared_ptr<const BerthixApplication::IconMutationTools> tools,
                                               std::shared_ptr<PlatformAsync::Clock> clock, QZAppWorkLane lane,
                                               BerthixDockApp app, QString iconPath, std::stop_token token);

    const QThread *m_owner;
    std::shared_ptr<BerthixRuntime> m_configStore;
    std::shared_ptr<const BerthixApplication::IconMutationTools> m_tools;
    QZAppWorkLane m_iconLane;
    QZAppWorkLane m_cpuLane;
    std::shared_ptr<BerthixIconManagementSessionStore> m_managementSessionStore;
    std::shared_ptr<PlatformAsync::Clock> m_clock;
    BerthixDeferredIconRefreshState m_deferredRefreshState;
    QHash<QString, QByteArray> m_styleSourceIconDataCache;
    QHash<QString, PlatformAsync::TaskHandle<std::optional<QByteArray>>> m_styleSourceIconDataLoads;
    // Cancelled when the coordinator goes: on a clock that tests drive, their wait would otherwise never end.
    QList<PlatformAsync::TaskHandle<void>> m_staleIconChecks;
};
