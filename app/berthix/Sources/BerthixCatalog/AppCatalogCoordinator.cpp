/*
 * Keeps the owner's list of applications in step with the catalog database and the scan folders.
 * start sends the cached or fallback list and then reconciles inline; updatePaths and monitor
 * events launch further reconciliations. Every piece of launched work carries a generation number
 * and a stop token, and after each await it checks isCurrent, so work that a later request has
 * superseded stops silently. The work keeps the coordinator through a QPointer, which becomes null
 * if the coordinator is destroyed, and it checks that pointer after every await. updatePaths and
 * monitor events do nothing unless start has run and stop has not.
 */
#include "AppCatalogCoordinator.h"

#include <algorithm>

#include <BerthixCatalog/AppCatalogPath.h>
#include <BerthixCatalog/AppCatalogStore.h>
#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockGroupState.h>

using BerthixDomain::TextSet;
using State = BerthixAppCatalogCoordinatorState;

namespace {

// Shared by record() and by the "scan.completed" event that reconcile builds by hand.
const QString diagnosticCategory = QStringLiteral("berthix.catalog");

// Builds a diagnostic field map holding a single integer entry.
QZDiagnosticFields integerField(const QString &name, qint64 value)
{
    QZDiagnosticFields fields;
    fields.insert(name, QZDiagnosticFieldValue::integer(value));
    return fields;
}

} // namespace

BerthixAppCatalogCoordinator::BerthixAppCatalogCoordinator(const QString &databaseURL,
                                                           const QZAppSchedulers &schedulers, BerthixAppScanner scanner,
                                                           std::unique_ptr<BerthixAppDirectoryMonitor> directoryMonitor)
    : BerthixAppCatalogCoordinator(
        BerthixAppCatalogScannerAdapter::make(std::move(scanner), schedulers),
        BerthixAppCatalogStoreAdapter::make(std::make_shared<BerthixAppCatalogStore>(databaseURL, schedulers)),
        directoryMonitor ? std::move(directoryMonitor) : std::make_unique<BerthixAppDirectoryMonitor>(nullptr, 0.4))
{
}

BerthixAppCatalogCoordinator::BerthixAppCatalogCoordinator(BerthixAppCatalogScannerAdapter scanner,
                                                           BerthixAppCatalogStoreAdapter store,
                                                           std::unique_ptr<BerthixAppDirectoryMonitor> directoryMonitor)
    : m_scanner(std::move(scanner))
    , m_store(std::move(store))
    , m_directoryMonitor(std::move(directoryMonitor))
{
}

// Releasing the coordinator cancels nothing: its work notices at its next step.
BerthixAppCatalogCoordinator::~BerthixAppCatalogCoordinator() = default;

QStringList BerthixAppCatalogCoordinator::normalizedRoots(const QStringList &paths)
{
    QStringList roots;
    TextSet seen;
    for (const QString &path : paths) {
        QString canonical = BerthixAppCatalogPath::canonical(path);
        // Duplicates are compared after canonicalization, so two spellings that canonical maps to
        // the same text count as one folder; for example, ["a","b","a"] becomes ["a","b"].
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        roots.append(std::move(canonical));
    }
    return roots;
}

QList<BerthixDockApp> BerthixAppCatalogCoordinator::uniqueApps(const QList<BerthixDockApp> &apps)
{
    return BerthixDockGroupState::uniqueApps(apps);
}

QCoro::Task<void> BerthixAppCatalogCoordinator::start(QStringList paths, QList<BerthixDockApp> fallbackApps,
                                                      SnapshotHandler onSnapshot, StateHandler onState)
{
    const Self self(this);
    // Clears any previous run without sending the stopped state, because a restart is not a stop;
    // it also advances the generation so that old work quits.
    co_await stopWork(false);
    if (!self)
        co_return;
    m_isStarted = true;
    m_roots = normalizedRoots(paths);
    m_fallbackApps = uniqueApps(fallbackApps);
    m_onSnapshot = std::move(onSnapshot);
    m_onState = std::move(onState);
    // Any later request increments m_generation, which makes this run's isCurrent checks fail.
    const int generation = ++m_generation;
    // The spawned task works on copies, so later changes to m_roots or m_fallbackApps do not
    // affect it.
    const QStringList roots = m_roots;
    const QList<BerthixDockApp> fallback = m_fallbackApps;

    co_await sendState(State::loadingCache());
    if (!self)
        co_return;
    record(QZDiagnosticLevel::progress, QStringLiteral("scan.started"),
           integerField(QStringLiteral("root_count"), roots.size()));

    // The callback captures only the weak pointer. Spawning a detached task lets the monitor's
    // awaited callback return at once.
    m_directoryMonitor->setOnChange([self](BerthixAppDirectoryMonitorEvent event) -> QCoro::Task<void> {
        // The monitor does not wait for the reconciliation that the change starts.
        PlatformAsync::spawn([self, event = std::move(event)](std::stop_token) -> QCoro::Task<void> {
            if (self)
                co_await self->directoryDidChange(event);
        });
        co_return;
    });
    // The monitor starts before the cache load. m_isStarted is already true, so a change reported
    // early launches a reconciliation that supersedes this run.
    m_directoryMonitor->start(roots);

    // Keeping the handle lets a later request or stopWork cancel this run.
    m_workTask = PlatformAsync::spawn([self, generation, roots, fallback](std::stop_token token) {
        return runStart(self, generation, roots, fallback, std::move(token));
    });
}

QCoro::Task<void> BerthixAppCatalogCoordinator::runStart(Self self, int generation, QStringList roots,
                                                         QList<BerthixDockApp> fallback, std::stop_token token)
{
    if (!self)
        co_return;
    std::optional<QList<BerthixDockApp>> cached;
    try {
        // The task is created inside the try block, so an exception from creating it or from
        // awaiting it lands in the same catch.
        QCoro::Task<QList<BerthixDockApp>> load = self->m_store.loadCachedApps(roots, token);
        cached = co_await std::move(load);
    } catch (...) {
        // Whatever the cache could not give, the fallback stands in for it; nothing is reported.
    }
    if (!self || !self->isCurrent(generation, token))
        co_return;

    // The fallback is used when the cache load threw, or when the cache is empty but a fallback
    // exists. For example, an empty cache with 3 fallback apps sends those 3 and then
    // showingFallback(3). An empty cache with an empty fallback sends an empty snapshot and no
    // fallback state.
    if (!cached || (cached->isEmpty() && !fallback.isEmpty())) {
        co_await self->sendSnapshot(uniqueApps(fallback));
        if (!self)
            co_return;
        co_await self->sendState(State::showingFallback(fallback.size()));
    } else {
        co_await self->sendSnapshot(uniqueApps(*cached));
    }
    if (!self || !self->isCurrent(generation, token))
        co_return;

    co_await self->sendState(State::reconciling());
    const QStringList noRemovedRoots;
    // Runs in this same task, sharing its generation and token, as a full reconcile of every root,
    // with the roots as the preferred order too.
    co_await reconcile(self, roots, noRemovedRoots, roots, true, generation, token);
}

QCoro::Task<void> BerthixAppCatalogCoordinator::updatePaths(QStringList paths)
{
    if (!m_isStarted)
        co_return;
    const QStringList roots = normalizedRoots(paths);
    // The comparison depends on order, so the same folders in a new order still count as a change
    // and trigger a reconciliation.
    if (roots == m_roots)
        co_return;
    QStringList removed;
    // Removed roots are the old roots missing from the new list; for example, old [A,B] and new
    // [B,C] give removed [A] and a full scan of [B,C].
    const TextSet kept(roots.cbegin(), roots.cend());
    for (const QString &root : std::as_const(m_roots)) {
        if (!kept.contains(root))
            removed.append(root);
    }
    m_roots = roots;
    m_directoryMonitor->updateRoots(roots);
    co_await beginReconciliation(roots, removed, true);
}

QCoro::Task<void> BerthixAppCatalogCoordinator::stop()
{
    const Self self(this);
    co_await stopWork(true);
    if (!self)
        co_return;
    // The handlers are cleared only after stopWork has delivered the stopped state through them.
    m_onSnapshot.reset();
    m_onState.reset();
    m_fallbackApps.clear();
    m_roots.clear();
}

QCoro::Task<void> BerthixAppCatalogCoordinator::directoryDidChange(BerthixAppDirectoryMonitorEvent event)
{
    if (!m_isStarted)
        co_return;
    const QStringList noRemovedRoots;
    if (event.isFullReconciliation()) {
        co_await beginReconciliation(m_roots, noRemovedRoots, true);
        co_return;
    }
    QStringList changed;
    // Only roots that are still scanned are kept; if none of the reported roots remain, nothing is
    // launched.
    for (const QString &root : event.roots()) {
        if (m_roots.contains(root))
            changed.append(root);
    }
    if (!changed.isEmpty())
        co_await beginReconciliation(changed, noRemovedRoots, false);
}

QCoro::Task<void> BerthixAppCatalogCoordinator::beginReconciliation(QStringList scanRoots, QStringList removedRoots,
                                                                    bool full)
{
    const Self self(this);
    // The generation is incremented before awaiting the state callback, so the old work already
    // counts as stale during that await.
    const int generation = ++m_generation;
    // Even a partial scan passes every current root as the preferred order.
    const QStringList preferredRoots = m_roots;
    if (m_workTask)
        m_workTask->cancel();
    co_await sendState(State::reconciling());
    if (!self)
        co_return;
    m_workTask =
        PlatformAsync::spawn([self, scanRoots, removedRoots, preferredRoots, full, generation](std::stop_token token) {
            return reconcile(self, scanRoots, removedRoots, preferredRoots, full, generation, std::move(token));
        });
}

// A full reconcile (of every current folder) also drops the rows of folders that are no longer scanned, whatever
// happened to the request that removed them (superseded, or the program quit before it was applied).
QCoro::Task<void> BerthixAppCatalogCoordinator::reconcile(Self self, QStringList scanRoots, QStringList removedRoots,
                                                          QStringList preferredRoots, bool full, int generation,
                                                          std::stop_token token)
{
    if (!self)
        co_return;
    // The scanner adapter is copied locally, so the scan does not depend on the coordinator
    // surviving the await.
    const BerthixAppCatalogScannerAdapter scanner = self->m_scanner;
    QCoro::Task<BerthixAppScanBatch> scan = scanner.scan(scanRoots, token);
    const BerthixAppScanBatch batch = co_await std::move(scan);
    if (!self || !self->isCurrent(generation, token))
        co_return;

    QList<BerthixAppRootScanResult> results = batch.rootResults;
    // Each removed root is added as a successful scan that found nothing.
    for (const QString &root : std::as_const(removedRoots))
        results.append(BerthixAppRootScanResult::success(root, {}));
    // Retained roots are passed only for a full reconcile.
    const std::optional<QStringList> retainedRoots = full ? std::optional<QStringList>(preferredRoots) : std::nullopt;

    std::optional<BerthixAppCatalogUpdate> update;
    std::exception_ptr error;
    // The exception is captured rather than handled in the catch block, because C++ forbids
    // co_await inside a catch handler; the failure is reported only after the currency check
    // below.
    try {
        const BerthixAppCatalogStoreAdapter store = self->m_store;
        QCoro::Task<BerthixAppCatalogUpdate> apply = store.apply(results, preferredRoots, retainedRoots, token);
        update = co_await std::move(apply);
    } catch (...) {
        error = std::current_exception();
    }
    // A superseded or stopped run reports neither its failure nor its result.
    if (!self || !self->isCurrent(generation, token))
        co_return;

    if (error) {
        co_await self->sendState(State::failed(BerthixAppCatalogFailure::classify(error)));
        if (!self)
            co_return;
        QZDiagnosticFields fields;
        fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(QStringLiteral("catalog_store_failed")));
        self->record(QZDiagnosticLevel::failure, QStringLiteral("scan.failed"), std::move(fields));
        co_return;
    }

    // The state follows its snapshot whatever happens meanwhile, so the owner never keeps a snapshot without it.
    const std::optional<StateHandler> onState = self->m_onState;
    const QZDiagnosticRecorder diagnostics = self->m_diagnostics;
    co_await self->sendSnapshot(uniqueApps(update->apps));

    QStringList failedRoots;
    // Only the scan batch's failures are listed here; removed roots were added as successes.
    for (const BerthixAppRootScanResult &failure : batch.failures())
        failedRoots.append(failure.root());
    // Sorted because ready() expects failed roots in ascending order.
    std::sort(failedRoots.begin(), failedRoots.end());
    if (onState) {
        const StateHandler handler = *onState;
        State ready = State::ready(update->apps.size(), failedRoots);
        co_await handler(std::move(ready));
    }
    QZDiagnosticEvent event;
    // The completion event is marked degraded when any root failed to scan.
    event.level = failedRoots.isEmpty() ? QZDiagnosticLevel::progress : QZDiagnosticLevel::degraded;
    event.category = diagnosticCategory;
    event.name = QStringLiteral("scan.completed");
    event.fields.insert(QStringLiteral("app_count"), QZDiagnosticFieldValue::integer(update->apps.size()));
    event.fields.insert(QStringLiteral("failed_root_count"), QZDiagnosticFieldValue::integer(failedRoots.size()));
    diagnostics.record(event);
}

QCoro::Task<void> BerthixAppCatalogCoordinator::stopWork(bool emitStoppedState)
{
    // The generation is advanced first, so work in flight sees itself as stale at its next check
    // even before the cancellation reaches it.
    ++m_generation;
    if (m_workTask) {
        m_workTask->cancel();
        m_workTask.reset();
    }
    m_directoryMonitor->stop();
    // Dropping the callback releases the monitor's closure, which held the weak pointer.
    m_directoryMonitor->setOnChange({});
    const bool wasStarted = m_isStarted;
    m_isStarted = false;
    // The stopped state is sent only when the coordinator was running and the caller asked for it;
    // start passes false.
    if (emitStoppedState && wasStarted)
        co_await sendState(State::stopped());
}

QCoro::Task<void> BerthixAppCatalogCoordinator::sendState(State state)
{
    if (!m_onState)
        co_return;
    // A copy: the owner may replace the handlers while this one runs.
    const StateHandler handler = *m_onState;
    co_await handler(std::move(state));
}

QCoro::Task<void> BerthixAppCatalogCoordinator::sendSnapshot(QList<BerthixDockApp> apps)
{
    if (!m_onSnapshot)
        co_return;
    const SnapshotHandler handler = *m_onSnapshot;
    co_await handler(std::move(apps));
}

bool BerthixAppCatalogCoordinator::isCurrent(int generation, const std::stop_token &token) const
{
    // All three conditions must hold: the coordinator is started, no request has superseded the
    // work, and the work has not been cancelled.
    return m_isStarted && m_generation == generation && !token.stop_requested();
}

void BerthixAppCatalogCoordinator::record(QZDiagnosticLevel level, const QString &name, QZDiagnosticFields fields) const
{
    QZDiagnosticEvent event;
    event.level = level;
    event.category = diagnosticCategory;
    event.name = name;
    event.fields = std::move(fields);
    m_diagnostics.record(event);
}
