#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BaseTime/QZDate.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/GlobalIconConfig.h>
#include <BerthixDomain/IconBatchState.h>
#include <BerthixDomain/IconStyle.h>
#include <BerthixDomain/Status.h>
#include <BerthixSystem/Icons/BerthixPreparedIcon.h>
#include <PlatformAsync/AsyncLock.h>

class BerthixIconBatchTransactionStore;
class BerthixIconCoordinator;
class BerthixIconStyleEngine;
class BerthixRuntime;
struct BerthixIconBatchTransactionRecord;

// Which of a set of applications a style batch may change, and which it leaves alone.
struct BerthixIconStylePreflight
{
    // In input order.
    QList<BerthixDockApp> eligibleApps;
    BerthixDomain::TextSet manualBundleIDs;
    // Excluded from styles and not manual.
    BerthixDomain::TextSet excludedBundleIDs;
    // Whose bundle is not on disk, in input order.
    QList<BerthixDockApp> unavailableApps;
    // Eligible applications without any custom icon entry.
    qint64 missingCount = 0;

    bool operator==(const BerthixIconStylePreflight &) const = default;
};

// Runs the icon batches over many applications: applying a style, restoring every system icon and undoing that
// restore for a short while, and, outside the batches, the recovery of an interrupted batch and the quiet fill of
// the active style. Before a batch changes anything it writes a transaction file holding the configuration as it
// was; it removes the file only once the configuration on disk is consistent again, so a batch cut short by a crash
// is rolled back at the next start. A failing application or a cancellation puts every changed application back in
// reverse order. Applications are changed strictly one after another, while their renders run ahead of them, several
// at once on the cpu lane. Confined to the main thread; one instance per run.
class BerthixStyleCoordinator final : public std::enable_shared_from_this<BerthixStyleCoordinator>
{
    struct Passkey
    {
    };

public:
    // Synchronous and callable from any thread: the rendered icon's path, or none.
    using RenderStyle = std::function<std::optional<QString>(BerthixIconStyleID, const BerthixDockApp &,
                                                             const std::optional<QByteArray> &, const QString &)>;
    using Now = std::function<QZDate()>;
    using IsCancellationRequested = std::function<bool()>;
    using OnEvent = std::function<void(const BerthixIconBatchEvent &)>;

    // Without a renderer, the engine's; without a transaction store, one on "icon-batch-transaction.plist" in the
    // runtime's configuration directory; without a clock, the system's.
    static std::shared_ptr<BerthixStyleCoordinator> make(
        std::shared_ptr<BerthixRuntime> configStore, std::shared_ptr<BerthixIconCoordinator> iconCoordinator,
        std::shared_ptr<const BerthixIconStyleEngine> iconStyleEngine, const QZAppSchedulers &schedulers,
        RenderStyle renderStyle = {}, std::shared_ptr<BerthixIconBatchTransactionStore> transactionStore = nullptr,
        Now now = {}, double undoDuration = 10.0);

    BerthixStyleCoordinator(Passkey, std::shared_ptr<BerthixRuntime> configStore,
                            std::shared_ptr<BerthixIconCoordinator> iconCoordinator, RenderStyle renderStyle,
                            QZAppWorkLane cpuLane, std::shared_ptr<BerthixIconBatchTransactionStore> transactionStore,
                            Now now, double undoDuration);
    ~BerthixStyleCoordinator();
    BerthixStyleCoordinator(const BerthixStyleCoordinator &) = delete;
    BerthixStyleCoordinator &operator=(const BerthixStyleCoordinator &) = delete;

    // Makes a running batch roll back at its next cancellation check and cancels its lane calls; batches started
    // afterwards roll back at once.
    void stop();
    // Makes a running batch roll back as stop() does and waits until it, or a running restore-all, undo or fill,
    // has ended; later batches run as usual. Used before the user's own icons are put back at quit.
    QCoro::Task<void> cancelRunningBatch();
    // While a batch, a restore-all, an undo or a fill changes icons.
    bool isBatchRunning() const { return m_batchLock.isLocked(); }

    BerthixIconStylePreflight preflight(const QList<BerthixDockApp> &apps) const;

    // Renders, journals and applies the style to the eligible applications (with `onlyMissing`, only to those
    // without a custom icon entry), one after another. The callables are not kept.
    QCoro::Task<BerthixStyleBatchResult> apply(BerthixIconStyleID style, QList<BerthixDockApp> apps,
                                               bool onlyMissing = false,
                                               IsCancellationRequested isCancellationRequested = {},
                                               OnEvent onEvent = {});

    // Puts back the configuration a left-over transaction file recorded, saves it and removes the file. True when
    // there was one. Throws the transaction store's and the configuration store's errors; touches no icon.
    QCoro::Task<bool> recoverInterruptedTransaction();
    // Gives the active style to the applications that have no icon of any kind yet; each fails on its own. No
    // transaction file, no events.
    QCoro::Task<BerthixStyleBatchResult> applyActiveStyleToMissingIcons(QList<BerthixDockApp> apps);

    // Every application the global icon configuration names in any way, sorted.
    static QStringList affectedBundleIDs(const BerthixGlobalIconConfig &config);
    QStringList affectedBundleIDsForReset() const;
    // Takes every managed icon off the applications and empties the global icon configuration; on success it can
    // be undone until resetUndoExpiresAt(). `apps` must hold every application an icon is on.
    QCoro::Task<BerthixStyleBatchResult> reset(QList<BerthixDockApp> apps,
                                               IsCancellationRequested isCancellationRequested = {},
                                               OnEvent onEvent = {});
    // While the last restore-all can still be undone.
    std::optional<QZDate> resetUndoExpiresAt() const;
    // Puts back the icons and the configuration of the last restore-all; cannot be cancelled. A failed undo keeps
    // the offer.
    QCoro::Task<BerthixStyleBatchResult> undoLastReset(OnEvent onEvent = {});

    // Keeps the first application of each bundle identifier, in order.
    static QList<BerthixDockApp> uniqueAppsByBundleID(const QList<BerthixDockApp> &apps);

private:
    QString styleCacheDirectory() const;
    bool isStopping() const { return m_stop.stop_requested() || m_batchStop.stop_requested(); }
    // What cancels the lane calls of the batch that begins now.
    std::stop_token batchToken() const;
    // Renders on the cpu lane; none when the renderer gives nothing or the call fails or is cancelled.
    QCoro::Task<std::optional<QString>> renderOnLane(BerthixIconStyleID style, BerthixDockApp app,
                                                     QString cacheDirectory, std::stop_token token);
    // Renders the application at an index of `apps` in the style and prepares its icon change, for the work that
    // runs ahead of a batch's icon changes.
    using RenderAhead = std::function<QCoro::Task<std::optional<BerthixPreparedIcon>>(qsizetype, std::stop_token)>;
    RenderAhead renderer(BerthixIconStyleID style, QList<BerthixDockApp> apps);
    static QCoro::Task<std::optional<BerthixPreparedIcon>> renderFor(std::weak_ptr<BerthixStyleCoordinator> weakSelf,
                                                                     BerthixIconStyleID style, BerthixDockApp app,
                                                                     QString cacheDirectory, std::stop_token token);
    // The batch lock, held until the batch ends, once the transaction file is written; else, writing nothing, why
    // the batch may not begin: another batch still runs or its file exists already, or the file cannot be written.
    using BatchBeginning = std::variant<PlatformAsync::AsyncLock::Guard, BerthixStatus>;
    QCoro::Task<BatchBeginning> beginTransaction(BerthixIconBatchTransactionRecord record);
    // The batch lock for an operation that writes no transaction file; waits for a running batch.
    QCoro::Task<PlatformAsync::AsyncLock::Guard> lockBatch();
    QCoro::Task<BerthixStyleBatchResult> rollbackApply(QList<BerthixDockApp> apps, BerthixGlobalIconConfig previous,
                                                       bool cancellation, OnEvent onEvent, BerthixStatus status);
    // Saves and removes the transaction file only when `condition` holds; false when it does not or either fails.
    QCoro::Task<bool> persistRollbackAndClearTransaction(bool condition);

    QCoro::Task<BerthixStyleBatchResult> compensateReset(QStringList cleared,
                                                         BerthixDomain::TextMap<BerthixDockApp> appsByBundleID,
                                                         BerthixGlobalIconConfig previous,
                                                         std::optional<BerthixStatus> failure, OnEvent onEvent);
    QCoro::Task<BerthixStyleBatchResult> compensateUndo(QStringList restored, BerthixIconResetUndoJournal journal,
                                                        BerthixGlobalIconConfig current, BerthixStatus failure,
                                                        OnEvent onEvent);

    std::shared_ptr<BerthixRuntime> m_configStore;
    std::shared_ptr<BerthixIconCoordinator> m_iconCoordinator;
    RenderStyle m_renderStyle;
    Now m_now;
    QZAppWorkLane m_cpuLane;
    std::shared_ptr<BerthixIconBatchTransactionStore> m_transactionStore;
    double m_undoDuration;
    std::optional<BerthixIconResetUndoJournal> m_resetUndoJournal;
    std::stop_source m_stop;
    // Renewed once a cancelled batch has ended.
    std::stop_source m_batchStop;
    // Held by every operation that changes icons, from its transaction to its end.
    PlatformAsync::AsyncLock m_batchLock;
};
