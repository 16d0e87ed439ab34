#pragma once

#include <BerthixApplication/BerthixOperationContext.h>
#include <BerthixApplication/Coordinator/BerthixAppAdapters.h>
#include <BerthixApplication/Coordinator/BerthixTerminationRequest.h>
#include <BerthixApplication/Runtime/LatestValueChannel.h>

#include <BaseAnalytics/QZAnalyticsReporter.h>
#include <BerthixApplication/IconManagement/BerthixIconCoordinatorResults.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/DockPresentationSettings.h>
#include <BerthixDomain/DockState.h>
#include <BerthixDomain/Status.h>
#include <BerthixSystem/DockSync/BerthixDockManagementSession.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <PlatformAsync/Continuation.h>
#include <PlatformAsync/TaskHandle.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class BerthixAppCatalogCoordinatorState;
class BerthixIconSettingsSurfaceController;
class BerthixScanPathsSurfaceController;
class BerthixAppIntent;
class BerthixDraftEditIntent;
class BerthixIconCoordinator;
class BerthixIconSettingsIntent;
class BerthixProfileCoordinator;
struct BerthixProfileOperationResult;
enum class BerthixSortMode;
class BerthixIconSettingsCoordinator;
class BerthixStyleCoordinator;
class QThread;
struct BerthixIconSettingsDockPreview;
struct BerthixStyleBatchResult;

// The one object that joins the product's collaborators: the state runtime, the Dock adapters, the icon
// coordinator, the catalog and the windows. It keeps the Dock in step with the active profile and renders each new
// state into the windows. Confined to the main thread; every asynchronous operation keeps it alive while it runs,
// and every task it leaves running holds it weakly and ends when it is gone.
//
// Its background work sits in cancel-and-replace slots, each a handle with a stop source and a joinable completion:
// the scheduled profile sync, the delayed read-back of the Dock, the snapshot observation and the start-up tasks.
class BerthixAppCoordinator final : public std::enable_shared_from_this<BerthixAppCoordinator>
{
    struct Passkey
    {
    };

public:
    // Builds what it owns from the adapters: the icon coordinator (serial lane "icon-mutation", journal
    // "icon-management-session.plist" in the configuration directory) and the style coordinator (transaction file
    // "icon-batch-transaction.plist" there, a 10 s undo). Starts nothing, shows nothing and touches no file.
    static std::shared_ptr<BerthixAppCoordinator> make(BerthixAppAdapters adapters);

    BerthixAppCoordinator(Passkey, BerthixAppAdapters adapters);
    ~BerthixAppCoordinator();
    BerthixAppCoordinator(const BerthixAppCoordinator &) = delete;
    BerthixAppCoordinator &operator=(const BerthixAppCoordinator &) = delete;

    const BerthixAppAdapters &adapters() const { return m_adapters; }
    const std::shared_ptr<BerthixIconCoordinator> &iconCoordinator() const { return m_iconCoordinator; }
    const std::shared_ptr<BerthixStyleCoordinator> &styleCoordinator() const { return m_styleCoordinator; }
    const BerthixDockPresentationSettings &dockPresentationSettings() const { return m_dockPresentationSettings; }

    // --- Life ---
    // Observes the state, puts the first facts in, shows the main window, activates Dock management, then starts
    // the workspace monitor and the start-up tasks. Never fails: a failed activation shows as the failed Dock state.
    QCoro::Task<void> start();
    // Puts the user's icons and Dock back before the process ends; true when the application may terminate now.
    // From its first step until the user returns to the application, nothing else writes the Dock.
    // Unattended, nothing is asked: unsaved layout edits stay unsaved, and what could not be put back is logged.
    QCoro::Task<bool> prepareForTermination(BerthixTerminationRequest request = BerthixTerminationRequest::user);
    // Settles unsaved layout edits before a quit or a profile operation: true to go on. Equal edits end silently;
    // discarded ones end with a status; saved ones go through the editor's save; otherwise the editor stays open.
    QCoro::Task<bool> resolveUnsavedChangesBeforeContinuing(BerthixOperationContext context = {});
    // After a failed quit: the application is used again, and the Dock may be written again. The icons the quit had
    // put back go on again and the Dock is brought back to the profile.
    void returnToApplication();
    // The way back's own work, while it runs.
    const std::optional<PlatformAsync::TaskHandle<void>> &resumeTask() const { return m_resumeTask; }
    bool isTerminating() const { return m_terminating; }
    // After the host granted termination: stops the monitor, the catalog and every task, then saves.
    QCoro::Task<void> stop();
    // True only while nothing runs that installing an update must not interrupt.
    bool isUpdateInstallationReady() const;

    // --- The status line ---
    void update(const BerthixStatus &status);
    // Every open window in the language now in force, and the state derived again so that statuses are re-texted.
    void refreshLocalization();
    // Kept, shown now and with every picture of the main window after it.
    void updateIdentity(const ModUserIdentityPresentation &presentation);
    // The host's windows and pages go now, before the host does: a task still running may keep the coordinator
    // alive past the window stack they are registered with. From here on the coordinator shows nothing.
    void releaseSurfaces();

    // --- App intents ---
    // The one entry of every user action of the main window: a fresh operation identifier that every event of the
    // action carries, "received", the use case, "completed". Never throws: each use case reports its own failures.
    QCoro::Task<void> handle(BerthixAppIntent intent);
    // The intent's snake_case name, as diagnostics record it.
    static QString intentName(const BerthixAppIntent &intent);

    // --- The icon style page ---
    // The window's set (with a path) or reset of an application's icon, which goes the page's way: nothing while the
    // page is switched off or a style batch runs, the page refreshed afterwards.
    QCoro::Task<void> changeIconFromWindow(BerthixOperationContext context, QString bundleID,
                                           std::optional<QString> iconPath);
    // The icon style page in its window, built on first use around the page's logic and refreshed on every
    // opening; nothing while the page is switched off.
    QCoro::Task<void> openIconSettings();
    // The page's intents: a style batch starts under an analytics operation, anything else runs in a task of its own.
    void handleIconSettingsIntent(const BerthixIconSettingsIntent &intent,
                                  std::shared_ptr<BerthixIconSettingsCoordinator> page);
    // One style batch at a time: none while one runs or the page processes, and no analytics operation for it.
    std::optional<PlatformAsync::TaskHandle<void>> startIconSettingsBatch(
        const BerthixIconSettingsIntent &intent, std::shared_ptr<BerthixIconSettingsCoordinator> page);
    const std::optional<PlatformAsync::TaskHandle<void>> &styleMutationTask() const { return m_styleMutationTask; }

    // --- Layout editing ---
    // Opens an edit session on the active profile's resolved tiles; no scheduled profile sync runs while it lasts.
    void beginEditing();
    // One gesture on the open draft, told on the status line; nothing is saved or written to the Dock.
    void editDockDraft(const BerthixDraftEditIntent &edit);
    // Sorts each run of applications between separators; only the name, use-count and colour orders apply.
    QCoro::Task<void> sortDockDraft(BerthixSortMode mode);
    // Stores the draft as the active profile's layout, saves at once and writes the Dock. A draft without an
    // application, or a failed save, leaves the editor open.
    QCoro::Task<void> saveEditedLayout(BerthixOperationContext context);
    // Drops the draft, whether or not it differed from the saved layout.
    void cancelEditing();
    QCoro::Task<void> setHideNonRunning(BerthixOperationContext context, bool hide);
    void setGridSortMode(BerthixSortMode mode);

    // --- Profiles ---
    // Each settles unsaved layout edits first where the active profile is touched, then applies the result.
    QCoro::Task<void> createProfile(BerthixOperationContext context, QString name);
    QCoro::Task<void> deleteProfile(BerthixOperationContext context, QString name);
    QCoro::Task<void> switchProfile(BerthixOperationContext context, QString name);
    QCoro::Task<void> renameProfile(BerthixOperationContext context, QString name, QString newName);
    QCoro::Task<void> undoDeleteProfile(BerthixOperationContext context);
    // The undo offer, the end of editing, and the status shown or the Dock sync scheduled with it.
    QCoro::Task<void> handleProfileOperation(BerthixOperationContext context, BerthixProfileOperationResult result,
                                             std::optional<QZAnalyticsOperation> profileApplyAnalyticsOperation);
    // The undo offer of a deletion goes when its time ends: an offer that can only be refused is no offer.
    void scheduleUndoOfferExpiry();

    // --- Dock synchronisation ---
    // Writes the active profile to the Dock now, verifies it, and tells the user; never throws. True when the
    // Dock shows the target.
    QCoro::Task<bool> syncNow(BerthixOperationContext context, std::optional<BerthixStatus> successStatus,
                              bool refreshTileIdentities, bool restartDockIfLayoutUnchanged);
    // The core of a sync; true when the engine changed the Dock. Throws emptyProfile before touching anything, the
    // session's refusal, the engine's error and dockVerificationFailed.
    QCoro::Task<bool> syncCurrentLayout(bool refreshTileIdentities, std::stop_token token = {});
    // Shows the status at once and syncs after the runtime's delay, unless a newer schedule, an immediate sync,
    // an edit or the coordinator's end comes first; the caller's analytics operation gets the outcome and the sync's
    // events carry the context's operation identifier.
    QCoro::Task<void> scheduleProfileSync(BerthixStatus status, std::optional<QZAnalyticsOperation> analyticsOperation,
                                          BerthixOperationContext context = {});
    // The active profile resolved against the installed applications.
    QList<BerthixDockLayoutItem> configuredDockItems() const;
    // The same after dropping unusable alias mappings, with the global icons and alias applications put in.
    QCoro::Task<QList<BerthixDockLayoutItem>> configuredDockItemsForSync(std::stop_token token = {});
    // The stored management session, or a new one, with the icon journal bound to it.
    QCoro::Task<BerthixDockManagementSession> ensureManagementSession(std::stop_token token = {});
    // Drops every alias mapping that no longer stands for a usable alias application of the configured icon.
    QCoro::Task<void> validateGlobalAliasMappings(std::stop_token token = {});

    // --- The observed Dock ---
    // Reads the Dock's tiles and presentation into the state; nothing is stored when a tile read fails.
    QCoro::Task<void> refreshObservedDock(std::stop_token token = {});
    // Reads the Dock again after the profile-sync delay; a newer request replaces a pending one.
    void scheduleObservedDockRefresh();
    // On activation: reads the Dock, tells a changed presentation, and brings the Dock back to the active profile.
    QCoro::Task<void> refreshDockPresentationSettings();

    // --- The catalog and the scan folders ---
    // Starts the catalog on the stored scan folders, with every application of any profile as its fallback.
    QCoro::Task<void> startAppCatalog();
    QList<BerthixDockApp> configuredAppsAcrossProfiles() const;
    // Adds a scan folder and re-points the catalog, telling that it was added or already scanned.
    QCoro::Task<void> addScanPath(QString path);
    // Removes every stored form of a scan folder and re-points the catalog; a default folder is refused.
    QCoro::Task<void> removeScanPath(QString path);
    // One of the folders that are always scanned, in any stored form.
    static bool isDefaultScanPath(const QString &path);
    // The scan-folder page in its window, built on first use; its changes go the way of the window's intents.
    void openScanPaths();

    // --- Icons ---
    // Every application the icon features know of: installed, in the Dock or in a profile, once each, by name.
    QList<BerthixDockApp> iconSettingsApps() const;
    QList<BerthixDockApp> configuredDockAppsAcrossProfiles() const;
    std::optional<BerthixDockApp> findApp(const QString &bundleID) const;
    // Syncs the Dock after icons changed and shows the status, restarting the Dock when asked and the layout stayed.
    QCoro::Task<void> syncAfterIconChange(BerthixStatus status, bool restartDockIfLayoutUnchanged);
    // Puts the configured icons back on their applications, rendering styled ones again where they are out of
    // date; true when one went through an alias application, which the Dock shows only after a restart. Given
    // `only`, just the icons of those applications. The icons of applications it cannot find yet (the start-up
    // runs before the catalog is loaded and knows only the Dock's and the profiles' applications) wait for the
    // catalog.
    QCoro::Task<bool> reapplyConfiguredIcons(std::optional<BerthixDomain::TextSet> only = std::nullopt);
    // The configured icons that waited for the catalog, once it knows their applications and the main window shows
    // the snapshot of generation `listed` that lists them: their changes would otherwise hold back its publication.
    static QCoro::Task<void> reapplyIconsFoundByCatalog(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                        std::uint64_t listed);
    // Until the main window shows a snapshot of at least this generation; false when the coordinator went first.
    QCoro::Task<bool> untilRendered(std::uint64_t generation);
    // Applies the pending icons whose applications can now be found; answers how many.
    QCoro::Task<int> retryPendingIconApplications();
    // Drops unusable alias mappings and, when it dropped any, syncs the Dock again; true when it did.
    QCoro::Task<bool> repairInvalidAliasMappingsIfNeeded();

    // --- Icon use cases: each makes sure a Dock management session holds the originals, changes the icon, then
    // brings the Dock up to date and tells the user; none throws ---
    // The user's own icon file for the application.
    QCoro::Task<void> setCustomIcon(QString bundleID, QString iconPath, BerthixOperationContext context = {});
    // Takes the custom icon off; while a style is active the application is kept out of it.
    QCoro::Task<void> resetCustomIcon(QString bundleID, BerthixOperationContext context = {});
    // Gives the application the active style again; a failed icon leaves the icon configuration as it was.
    QCoro::Task<void> followGlobalIconStyle(QString bundleID);
    // Keeps an icon someone else put on the application and stops managing it.
    QCoro::Task<void> keepExternalIcon(QString bundleID);
    // Puts the application's configured icon on it again.
    QCoro::Task<void> reapplyConfiguredIcon(QString bundleID);
    // After a style batch of the icon settings page: caches, the Dock, stale checks.
    QCoro::Task<void> finalizeStyleBatch(BerthixStyleBatchResult result);
    // Gives the active profile's applications that lack the active style their styled icon; true when the Dock
    // needs a restart should the caller's sync leave its layout unchanged. Shows nothing and syncs nothing.
    QCoro::Task<bool> applyActiveStyleToMissingIcons();
    // ensureManagementSession() with its error shown as a sheet; false when the session could not be opened.
    QCoro::Task<bool> ensureManagementSessionOrShowError();
    // The logic of the icon style settings page, made on first use and kept; its collaborators hold this
    // coordinator weakly.
    std::shared_ptr<BerthixIconSettingsCoordinator> makeIconSettingsCoordinator();
    // The Dock as the icon settings page pictures it, with up to six sample applications for the style cards.
    BerthixIconSettingsDockPreview currentIconSettingsDockPreview() const;

    // --- Start-up steps ---
    // Gives an active profile without applications the Dock's kept tiles, saved at once.
    QCoro::Task<void> importCurrentDockProfileIfNeeded(std::stop_token token = {});
    // Removes what development builds left in the state directory and records the current Dock format version.
    QCoro::Task<void> finalizeDevelopmentReset();

    // --- Rendering ---
    void observeRuntimeSnapshots();
    void render(const BerthixDockStateSnapshot &emission);
    // Fills the hue cache of the installed applications in the background for the colour sort and returns at once;
    // a newer warm-up or another sort mode stops it before it publishes anything.
    void warmHueCacheForGrid();
    // The installed applications as the grid presents them (only those of `onlyBundleIDs` when given), each with
    // its custom icon and, with `includeHue`, its hue.
    QCoro::Task<QList<BerthixDockApp>> presentationApps(BerthixDomain::TextMap<QString> customIcons, bool includeHue,
                                                        bool computeMissingHue,
                                                        std::optional<BerthixDomain::TextSet> onlyBundleIDs);
    // The record with its hue from the cache, or computed and cached when missing and asked for.
    QCoro::Task<BerthixDockApp> appWithColorHue(BerthixDockApp app, bool computeIfMissing);
    std::optional<std::uint64_t> renderedGeneration() const { return m_renderedGeneration; }

private:
    void assertOnOwnerThread() const;
    // Whether work that a quit stops may go on: at once while no quit runs; while the quit asks about unsaved edits,
    // once the user has answered, true when the quit was taken back; false while a quit goes on to its end.
    QCoro::Task<bool> untilQuitAnswered();
    // The cancellation error unless untilQuitAnswered() lets the work go on: no session is opened and nothing is
    // written while a quit runs.
    QCoro::Task<void> throwUnlessQuitTakenBack();
    // The quit's question about unsaved edits, with the work held back by untilQuitAnswered() waiting for its answer.
    QCoro::Task<bool> askBeforeQuitting(QCoro::Task<bool> question);
    QCoro::Task<void> dispatch(BerthixOperationContext context, BerthixAppIntent intent);
    QCoro::Task<void> activateDockManagement();
    QCoro::Task<void> failActivation(std::exception_ptr error, QString operationID);
    void startStartupTasks();
    void invalidateHueCache(const QString &bundleID);
    void setScannerState(BerthixScannerState scannerState);
    static QCoro::Task<void> catalogSnapshot(std::weak_ptr<BerthixAppCoordinator> weakSelf, QList<BerthixDockApp> apps);
    static QCoro::Task<void> catalogState(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                          BerthixAppCatalogCoordinatorState state);
    static QCoro::Task<void> runCatalogStart(std::weak_ptr<BerthixAppCoordinator> weakSelf, std::stop_token token);
    // The quit's restore of the journal's icons, remembering which applications it put back, also when it stops
    // part-way.
    QCoro::Task<BerthixIconSessionRestoreResult> restoreIconsForQuit();
    // On the way back from a failed quit: the icons that its restores took off go on again.
    void resumeIconsRestoredByQuit();
    static QCoro::Task<void> resumeManagement(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                              std::optional<BerthixDomain::TextSet> onlyIcons);
    static QCoro::Task<void> runAliasRepair(std::weak_ptr<BerthixAppCoordinator> weakSelf, std::stop_token token);
    // The store opened after all: its warning goes, and the Dock is taken up under the stored configuration as a
    // start would.
    static QCoro::Task<void> runPersistenceResumed(std::weak_ptr<BerthixAppCoordinator> weakSelf);

    static QCoro::Task<void> runScheduledProfileSync(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                     std::shared_ptr<PlatformAsync::Clock> clock,
                                                     std::chrono::milliseconds delay, BerthixStatus status,
                                                     std::optional<QZAnalyticsOperation> analyticsOperation,
                                                     BerthixOperationContext context);
    static QCoro::Task<void> runObservedDockRefresh(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                    std::shared_ptr<PlatformAsync::Clock> clock, std::stop_token token);
    static QCoro::Task<void> runUndoOfferExpiry(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                std::shared_ptr<PlatformAsync::Clock> clock, std::stop_token token);
    static QCoro::Task<void> runSnapshotObservation(
        std::weak_ptr<BerthixAppCoordinator> weakSelf,
        BerthixApplication::LatestValueChannel<BerthixDockStateSnapshot> snapshots, std::stop_token token);
    static QCoro::Task<void> runPresentationSettingsRead(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                         std::stop_token token);
    static QCoro::Task<void> runIconSettingsRefresh(std::weak_ptr<BerthixAppCoordinator> weakSelf);
    static QCoro::Task<void> runIconSettingsBatch(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                  QZAnalyticsOperation analytics,
                                                  std::shared_ptr<BerthixIconSettingsCoordinator> page,
                                                  BerthixIconSettingsIntent intent);
    static QCoro::Task<void> runIntent(std::weak_ptr<BerthixAppCoordinator> weakSelf, BerthixAppIntent intent);
    static QCoro::Task<void> runRunningAppsChange(std::weak_ptr<BerthixAppCoordinator> weakSelf,
                                                  QList<BerthixDockApp> apps);
    static QCoro::Task<void> runHueWarmUp(std::weak_ptr<BerthixAppCoordinator> weakSelf, QList<BerthixDockApp> apps,
                                          qint64 generation, BerthixDomain::TextMap<double> hues);
    // Marks the application's change under way, or its result, in the state the main window shows.
    void recordIconApply(const QString &bundleID, const std::optional<BerthixIconApplyResult> &result,
                         const QString &iconPath = {});
    QCoro::Task<void> persistIgnoringFailure();

    const QThread *m_owner;
    BerthixAppAdapters m_adapters;
    std::shared_ptr<BerthixIconCoordinator> m_iconCoordinator;
    std::unique_ptr<BerthixProfileCoordinator> m_profileCoordinator;
    std::shared_ptr<BerthixStyleCoordinator> m_styleCoordinator;
    std::shared_ptr<BerthixIconSettingsCoordinator> m_iconSettingsCoordinator;
    qint64 m_hueWarmGeneration = 0;
    BerthixDockPresentationSettings m_dockPresentationSettings = BerthixDockPresentationSettings::systemDefault();
    std::optional<ModUserIdentityPresentation> m_identityPresentation;
    std::optional<std::uint64_t> m_renderedGeneration;
    bool m_terminating = false;
    // The quit under way has nobody to answer a question.
    bool m_terminationUnattended = false;
    // While the quit asks about unsaved edits, the work that waits for the answer.
    bool m_quitAsking = false;
    QList<PlatformAsync::Continuation<bool>> m_quitAnswerWaiters;
    // Applications with a configured icon that the last re-application could not find, and the task that puts
    // their icons on once the catalog lists them; a quit waits for it.
    BerthixDomain::TextSet m_iconsAwaitingCatalog;
    std::optional<PlatformAsync::TaskHandle<void>> m_catalogIconsTask;
    QList<std::pair<std::uint64_t, PlatformAsync::Continuation<bool>>> m_renderWaiters;
    // What the failed quits undid, for the way back into the application: the applications whose icons their
    // restores put back, and whether one went through the whole journal, which then is of no further use.
    BerthixDomain::TextSet m_iconsRestoredByQuit;
    bool m_journalRestoredByQuit = false;
    // Set once a quit got past its question and began to end the application's work; a later quit taken back must
    // bring that work back.
    bool m_quitTookApplicationDown = false;
    bool m_startupInterrupted = false;
    // The start's activation found the Dock beyond the tile limit; its other tasks leave the Dock unread.
    bool m_dockRefusedAtStart = false;
    std::optional<PlatformAsync::TaskHandle<void>> m_resumeTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_profileSyncTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_dockObservationTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_undoOfferExpiry;
    std::optional<PlatformAsync::TaskHandle<void>> m_snapshotTask;
    std::optional<PlatformAsync::TaskHandle<void>> m_styleMutationTask;
    std::unique_ptr<BerthixScanPathsSurfaceController> m_scanPathsPage;
    std::unique_ptr<BerthixIconSettingsSurfaceController> m_iconSettingsPage;
    QList<PlatformAsync::TaskHandle<void>> m_startupTasks;
};
