/*
 * Runs icon style batches. Each batch first records a transaction, then applies a rendered style
 * to the target applications one at a time, and reports progress through the caller's event
 * callback. Rendering runs ahead of the changes on a CPU lane through RunAhead, while the changes
 * themselves are applied in order on the calling thread. On a failure or a cancellation, every
 * application changed so far is restored in reverse order and the previous configuration is put
 * back. A single async lock allows one batch at a time. stop() and cancelRunningBatch end a batch
 * through the stop sources that batchToken hands out.
 */
#include "BerthixStyleCoordinator.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <exception>
#include <utility>
#include <variant>

#include <BerthixApplication/IconManagement/BerthixIconCoordinator.h>
#include <BerthixApplication/Reporting/BerthixErrorStatus.h>
#include <BerthixApplication/Runtime/BerthixRuntime.h>
#include <BerthixCatalog/AppCatalogCoordinator.h>
#include <BerthixSystem/Icons/BerthixIconBatchTransactionStore.h>
#include <BerthixSystem/Icons/BerthixIconResolver.h>
#include <BerthixSystem/Icons/BerthixIconStyleEngine.h>

#include "RunAhead.h"
#include "StyleBatchSupport.h"

using namespace BerthixApplication::StyleBatch;
using BerthixApplication::RunAhead;

namespace {

// Keeps the input's order and any duplicates; the result becomes the transaction record's list of
// targets.
QStringList bundleIDsOf(const QList<BerthixDockApp> &apps)
{
    QStringList ids;
    ids.reserve(apps.size());
    for (const BerthixDockApp &app : apps)
        ids.append(app.bundleID());
    return ids;
}

} // namespace

// Fills in a default for each collaborator that is missing: a renderer that calls the style
// engine, a transaction store file in the configuration directory, and the base clock. The engine
// is captured only by the default renderer, so it is not kept when a renderer is passed in. Of the
// schedulers, only the CPU lane is kept.
std::shared_ptr<BerthixStyleCoordinator> BerthixStyleCoordinator::make(
    std::shared_ptr<BerthixRuntime> configStore, std::shared_ptr<BerthixIconCoordinator> iconCoordinator,
    std::shared_ptr<const BerthixIconStyleEngine> iconStyleEngine, const QZAppSchedulers &schedulers,
    RenderStyle renderStyle, std::shared_ptr<BerthixIconBatchTransactionStore> transactionStore, Now now,
    double undoDuration)
{
    if (!renderStyle) {
        renderStyle = [engine = std::move(iconStyleEngine)](
                          BerthixIconStyleID style, const BerthixDockApp &app, const std::optional<QByteArray> &source,
                          const QString &cacheDirectory) { return engine->render(style, app, source, cacheDirectory); };
    }
    if (!transactionStore) {
        transactionStore = std::make_shared<BerthixIconBatchTransactionStore>(
            QDir(configStore->configDirectory()).filePath(BerthixIconBatchTransactionStore::fileName()));
    }
    if (!now)
        now = [] { return BaseTime::now(); };
    return std::make_shared<BerthixStyleCoordinator>(Passkey(), std::move(configStore), std::move(iconCoordinator),
                                                     std::move(renderStyle), schedulers.cpu(),
                                                     std::move(transactionStore), std::move(now), undoDuration);
}

BerthixStyleCoordinator::BerthixStyleCoordinator(Passkey, std::shared_ptr<BerthixRuntime> configStore,
                                                 std::shared_ptr<BerthixIconCoordinator> iconCoordinator,
                                                 RenderStyle renderStyle, QZAppWorkLane cpuLane,
                                                 std::shared_ptr<BerthixIconBatchTransactionStore> transactionStore,
                                                 Now now, double undoDuration)
    : m_configStore(std::move(configStore))
    , m_iconCoordinator(std::move(iconCoordinator))
    , m_renderStyle(std::move(renderStyle))
    , m_now(std::move(now))
    , m_cpuLane(std::move(cpuLane))
    , m_transactionStore(std::move(transactionStore))
    , m_undoDuration(undoDuration)
{
}

BerthixStyleCoordinator::~BerthixStyleCoordinator() = default;

// m_stop covers the coordinator's lifetime and m_batchStop covers the current batch. Once m_stop
// is requested, batchToken hands out its token to every later batch.
void BerthixStyleCoordinator::stop()
{
    m_stop.request_stop();
    m_batchStop.request_stop();
}

// Returns at once when no batch holds the lock. Otherwise it requests the batch's stop and waits
// to acquire the lock, that is, until the batch has ended. The lock is released when the coroutine
// finishes.
QCoro::Task<void> BerthixStyleCoordinator::cancelRunningBatch()
{
    // Keeps this object alive across the suspension below.
    const auto self = shared_from_this();
    if (!m_batchLock.isLocked())
        co_return;
    m_batchStop.request_stop();
    QCoro::Task<PlatformAsync::AsyncLock::Guard> waiting = m_batchLock.lock();
    const PlatformAsync::AsyncLock::Guard ended = co_await std::move(waiting);
    // A stop_source cannot be un-requested, so later batches need a fresh one. The reset happens
    // while this coroutine still holds the lock, so no new batch can begin with the old, stopped
    // source.
    if (m_batchStop.stop_requested())
        m_batchStop = std::stop_source();
}

std::stop_token BerthixStyleCoordinator::batchToken() const
{
    // After stop(), even a freshly reset m_batchStop is bypassed, so any batch that starts later
    // begins already stopped.
    return m_stop.stop_requested() ? m_stop.get_token() : m_batchStop.get_token();
}

QCoro::Task<PlatformAsync::AsyncLock::Guard> BerthixStyleCoordinator::lockBatch()
{
    const auto self = shared_from_this();
    QCoro::Task<PlatformAsync::AsyncLock::Guard> locking = m_batchLock.lock();
    co_return co_await std::move(locking);
}

QList<BerthixDockApp> BerthixStyleCoordinator::uniqueAppsByBundleID(const QList<BerthixDockApp> &apps)
{
    return BerthixAppCatalogCoordinator::uniqueApps(apps);
}

// Sorts the unique applications into manual, excluded, unavailable and eligible. Manual wins over
// excluded. Availability is checked on its own, so a manual app with a missing path lands in both
// lists. Example: A manual, B excluded with a missing path, C with no custom icon, D with one
// gives manual {A}, excluded {B}, unavailable [B], eligible [C, D] and missingCount 1.
BerthixIconStylePreflight BerthixStyleCoordinator::preflight(const QList<BerthixDockApp> &apps) const
{
    const BerthixGlobalIconConfig config = m_configStore->globalIconConfig();
    const QList<BerthixDockApp> unique = uniqueAppsByBundleID(apps);
    BerthixIconStylePreflight checked;
    BerthixDomain::TextSet unavailable;
    for (const BerthixDockApp &app : unique) {
        if (config.manualCustomIcons.contains(app.bundleID()))
            checked.manualBundleIDs.insert(app.bundleID());
        else if (config.styleExcludedBundleIDs.contains(app.bundleID()))
            checked.excludedBundleIDs.insert(app.bundleID());
        // A file system check for each application's path.
        if (!QFileInfo::exists(app.path())) {
            checked.unavailableApps.append(app);
            unavailable.insert(app.bundleID());
        }
    }
    for (const BerthixDockApp &app : unique) {
        const QString &id = app.bundleID();
        if (checked.manualBundleIDs.contains(id) || checked.excludedBundleIDs.contains(id) || unavailable.contains(id))
            continue;
        checked.eligibleApps.append(app);
        if (!config.customIcons.contains(id))
            ++checked.missingCount;
    }
    return checked;
}

QString BerthixStyleCoordinator::styleCacheDirectory() const
{
    return QDir(m_configStore->configDirectory()).filePath(QStringLiteral("style_cache"));
}

// Loads the application's source icon data, then renders on the CPU lane. The work item captures
// copies of the renderer, style, app, source and directory rather than this object. Any
// std::exception from either step becomes nullopt, which apply treats as a render failure.
QCoro::Task<std::optional<QString>> BerthixStyleCoordinator::renderOnLane(BerthixIconStyleID style, BerthixDockApp app,
                                                                          QString cacheDirectory, std::stop_token token)
{
    const auto self = shared_from_this();
    try {
        QCoro::Task<std::optional<QByteArray>> loading = m_iconCoordinator->styleSourceIconData(app, token);
        std::optional<QByteArray> source = co_await std::move(loading);
        QCoro::Task<std::optional<QString>> rendering =
            m_cpuLane.perform([render = m_renderStyle, style, app, source = std::move(source),
                               cacheDirectory] { return render(style, app, source, cacheDirectory); },
                              token);
        co_return co_await std::move(rendering);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Builds the RunAhead producer. It holds this object weakly and fixes the application list and
// cache directory at creation, so an index always refers to the list passed here.
BerthixStyleCoordinator::RenderAhead BerthixStyleCoordinator::renderer(BerthixIconStyleID style,
                                                                       QList<BerthixDockApp> apps)
{
    return [weakSelf = weak_from_this(), style, apps = std::move(apps),
            cacheDirectory = styleCacheDirectory()](qsizetype index, std::stop_token token) {
        return renderFor(weakSelf, style, apps.at(index), cacheDirectory, std::move(token));
    };
}

// A released coordinator yields nullopt, as does a failed render. The strong reference is dropped
// before the icon change is prepared, so the awaited preparation keeps only the icon coordinator
// alive, not this object.
QCoro::Task<std::optional<BerthixPreparedIcon>> BerthixStyleCoordinator::renderFor(
    std::weak_ptr<BerthixStyleCoordinator> weakSelf, BerthixIconStyleID style, BerthixDockApp app,
    QString cacheDirectory, std::stop_token token)
{
    std::shared_ptr<BerthixStyleCoordinator> self = weakSelf.lock();
    if (!self)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> rendering = self->renderOnLane(style, app, std::move(cacheDirectory), token);
    const std::optional<QString> path = co_await std::move(rendering);
    if (!path)
        co_return std::nullopt;
    const std::shared_ptr<BerthixIconCoordinator> icons = self->m_iconCoordinator;
    self.reset();
    QCoro::Task<BerthixPreparedIcon> preparing = icons->prepareIconChange(*path, std::move(app), std::move(token));
    co_return co_await std::move(preparing);
}

// Refuses at once with transaction_active while any batch holds the lock, rather than queueing
// behind it. If writing the record throws, the guard is destroyed on return, which releases the
// lock before the caller sees the refusal.
QCoro::Task<BerthixStyleCoordinator::BatchBeginning> BerthixStyleCoordinator::beginTransaction(
    BerthixIconBatchTransactionRecord record)
{
    const auto self = shared_from_this();
    if (m_batchLock.isLocked())
        co_return BatchBeginning(status("style_batch.transaction_active"));
    QCoro::Task<PlatformAsync::AsyncLock::Guard> locking = m_batchLock.lock();
    PlatformAsync::AsyncLock::Guard guard = co_await std::move(locking);
    try {
        m_transactionStore->begin(record);
    } catch (const std::exception &) {
        // A file left by an earlier batch is another change in progress; one that cannot be written is its own failure.
        co_return BatchBeginning(localizedStatusFor(std::current_exception()));
    }
    // The guard moves into the result, so the lock stays held for as long as the caller keeps the
    // BatchBeginning. In apply, that is until apply returns, rollback included.
    co_return BatchBeginning(std::move(guard));
}

// Targets are the eligible applications from preflight; with onlyMissing, those that already have
// a custom icon are dropped. Example: eligible [C, D] with D configured and onlyMissing set gives
// targets [C] and a total of 1.
QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::apply(BerthixIconStyleID style,
                                                                    QList<BerthixDockApp> apps, bool onlyMissing,
                                                                    IsCancellationRequested isCancellationRequested,
                                                                    OnEvent onEvent)
{
    const auto self = shared_from_this();
    const BerthixGlobalIconConfig previous = m_configStore->globalIconConfig();
    QList<BerthixDockApp> targets;
    for (const BerthixDockApp &app : preflight(apps).eligibleApps) {
        if (!onlyMissing || !previous.customIcons.contains(app.bundleID()))
            targets.append(app);
    }
    const qint64 total = targets.size();
    // With nothing to change, it reports completed(0, 0) and returns no_icons without taking the
    // lock or writing a transaction.
    if (targets.isEmpty()) {
        emitState(onEvent, BerthixIconBatchState::completed(0, 0));
        co_return result(status("style_batch.no_icons"));
    }

    BerthixIconBatchTransactionRecord record;
    record.kind = BerthixIconBatchTransactionKind::applyStyle;
    record.previousConfig = previous;
    record.targetStyle = toRaw(style);
    record.bundleIDs = bundleIDsOf(targets);
    QCoro::Task<BatchBeginning> beginning = beginTransaction(record);
    const BatchBeginning batch = co_await std::move(beginning);
    if (const auto *refusal = std::get_if<BerthixStatus>(&batch))
        co_return refused(onEvent, *refusal);
    // The global style changes only after the transaction holds the configuration captured before
    // it, so a rollback can restore it.
    m_configStore->setGlobalStyle(toRaw(style));

    // The token is read once, after the lock is taken, so a cancelRunningBatch from this point on
    // reaches this batch.
    const std::stop_token token = batchToken();
    // Renders up to defaultLookAhead items ahead of the current one; take(index) waits for that
    // index's render.
    RunAhead<std::optional<BerthixPreparedIcon>> renders(targets.size(), BerthixApplication::defaultLookAhead(),
                                                         renderer(style, targets));
    QList<BerthixDockApp> changed;
    QList<std::pair<BerthixDockApp, QString>> staleChecks;
    // isCancellationRequested may be empty. It is polled only here, before each item and after the
    // loop. A stop request also reaches in-flight renders and applies through the token.
    const auto cancelled = [&] { return isStopping() || (isCancellationRequested && isCancellationRequested()); };
    // rollbackApply takes its list by value, so each call copies the applications changed so far
    // and restores only those.
    const auto rollBack = [&](bool cancellation, const char *key) {
        return rollbackApply(changed, previous, cancellation, onEvent, status(key));
    };

    for (qint64 index = 0; index < total; ++index) {
        const BerthixDockApp &app = targets.at(index);
        if (cancelled())
            co_return co_await rollBack(true, "style_batch.cancelled_restored");
        emitState(onEvent, BerthixIconBatchState::processing(index, total, app.name()));

        QCoro::Task<std::optional<BerthixPreparedIcon>> rendering = renders.take(index, token);
        const std::optional<BerthixPreparedIcon> icon = co_await std::move(rendering);
        // The failing item was never added to changed, so only the earlier items are rolled back.
        if (!icon) {
            emitItem(onEvent, app.bundleID(), BerthixIconBatchItemOutcome::failed(status("style_batch.render_failed")));
            co_return co_await rollBack(false, "style_batch.failed_restored");
        }

        // A failed change is already taken back, in the configuration and on the bundle.
        QCoro::Task<BerthixIconApplyResult> applying = m_iconCoordinator->applyPreparedIcon(*icon, app, false, token);
        const BerthixIconApplyResult outcome = co_await std::move(applying);
        if (const auto *failed = std::get_if<BerthixIconApplyResult::Failed>(&outcome.value())) {
            emitItem(onEvent, app.bundleID(), BerthixIconBatchItemOutcome::failed(failed->status));
            co_return co_await rollBack(false, "style_batch.failed_restored");
        }
        // A pending apply ends the batch just like a failed one.
        if (std::holds_alternative<BerthixIconApplyResult::Pending>(outcome.value())) {
            emitItem(onEvent, app.bundleID(),
                     BerthixIconBatchItemOutcome::failed(status("style_batch.apply_temporarily_failed")));
            co_return co_await rollBack(false, "style_batch.failed_restored");
        }
        // Only Direct outcomes get a stale check, paired with the new icon path; other successful
        // routes still count as changed.
        if (std::holds_alternative<BerthixIconApplyResult::Direct>(outcome.value()))
            staleChecks.append({app, icon->iconPath});
        changed.append(app);
        emitItem(onEvent, app.bundleID(), BerthixIconBatchItemOutcome::succeeded());
        // Yields once per item, so the event loop can run between changes.
        co_await yieldOnce();
    }
    // A cancellation that arrives during the last item still rolls back the whole batch.
    if (cancelled())
        co_return co_await rollBack(true, "style_batch.cancelled_restored");

    // The configuration is saved and the transaction cleared before the result is reported; if the
    // save fails, every change is rolled back.
    QCoro::Task<bool> completing = persistRollbackAndClearTransaction(true);
    if (!co_await std::move(completing))
        co_return co_await rollBack(false, "style_batch.failed_restored");
    BerthixIconResolver::invalidate();

    const qint64 count = changed.size();
    emitState(onEvent, BerthixIconBatchState::completed(count, 0));
    // Example: three changed applications produce apply_completed with the arguments "3" and "0",
    // and changedCount 3.
    BerthixStyleBatchResult done =
        result(status("style_batch.apply_completed", {QString::number(count), QStringLiteral("0")}));
    done.changedCount = count;
    done.shouldRestartDock = true;
    done.staleChecks = std::move(staleChecks);
    for (const BerthixDockApp &app : std::as_const(changed))
        done.changedBundleIDs.insert(app.bundleID());
    co_return done;
}

// Restores each application against the previous configuration and keeps going after a failed
// restore. It then puts that configuration back in the store whatever the outcome. The loop
// ignores both stop tokens and passes an empty token to the restore.
QCoro::Task<BerthixStyleBatchResult> BerthixStyleCoordinator::rollbackApply(QList<BerthixDockApp> apps,
                                                                            BerthixGlobalIconConfig previous,
                                                                            bool cancellation, OnEvent onEvent,
                                                                            BerthixStatus finalStatus)
{
    const auto self = shared_from_this();
    const qint64 total = apps.size();
    emitState(onEvent,
              cancellation ? BerthixIconBatchState::cancelling() : BerthixIconBatchState::rollingBack(0, total));
    bool allRestored = true;
    bool restartNeeded = false;
    QList<std::pair<BerthixDockApp, QString>> staleChecks;
    // The rollback itself must run to its end even while the coordinator stops.
    for (qint64 position = 0; position < total; ++position) {
        // Restores in reverse order of change. Example: for [A, B, C], positions 0, 1 and 2
        // restore C, B and A.
        const BerthixDockApp &app = apps.at(total - 1 - position);
        emitState(onEvent, BerthixIconBatchState::rollingBack(position, total));
        QCoro::Task<BerthixIconPhysicalMutationResult> restoring =
            m_iconCoordinator->restorePhysicalState(app, previous, {});
        const BerthixIconPhysicalMutationResult restored = co_await std::move(restoring);
        allRestored = allRestored && restored.succeeded;
        restartNeeded = restartNeeded || restored.requiresDockRestart;
        // When the previous configuration had a direct custom icon for the app, that path is
        // queued for a stale check.
        if (isDirectCustomIcon(previous, app.bundleID()))
            staleChecks.append({app, previous.customIcons.value(app.bundleID())});
    }
    m_configStore->restoreGlobalIconConfig(previous);
    // Saves and clears the transaction only when every restore succeeded; otherwise the
    // transaction record stays in the store.
    QCoro::Task<bool> persisting = persistRollbackAndClearTransaction(allRestored);
    const bool ok = co_await std::move(persisting) && allRestored;
    BerthixIconResolver::invalidate();

    // Any failed restore or save replaces the caller's status with cancel_rollback_failed and
    // reports a failed state. The second argument to result is 0 on success and 1 otherwise.
    if (!ok)
        finalStatus = status("style_batch.cancel_rollback_failed");
    emitState(onEvent, ok ? BerthixIconBatchState::completed(0, 0) : BerthixIconBatchState::failed(finalStatus));
    BerthixStyleBatchResult rolledBack = result(std::move(finalStatus), ok ? 0 : 1);
    rolledBack.shouldRestartDock = restartNeeded;
    rolledBack.staleChecks = std::move(staleChecks);
    // Lists every application it tried to restore, whether or not its restore succeeded.
    for (const BerthixDockApp &app : std::as_const(apps))
        rolledBack.changedBundleIDs.insert(app.bundleID());
    rolledBack.wasCancelled = cancellation;
    rolledBack.rolledBack = ok;
    co_return rolledBack;
}

// With a false condition, it returns before saving or clearing anything. The transaction is
// cleared only after the save finishes, and an exception from either step gives false, so a failed
// save leaves the record in place.
QCoro::Task<bool> BerthixStyleCoordinator::persistRollbackAndClearTransaction(bool condition)
{
    if (!condition)
        co_return false;
    const auto self = shared_from_this();
    try {
        QCoro::Task<void> saving = m_configStore->persistNow();
        co_await std::move(saving);
        m_transactionStore->clear();
    } catch (const std::exception &) {
        co_return false;
    }
    co_return true;
}
