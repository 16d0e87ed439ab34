#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include <BaseConcurrencyAPI/QZAppSchedulers.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BerthixCatalog/AppCatalogCoordinatorTypes.h>
#include <BerthixCatalog/AppDirectoryMonitor.h>
#include <BerthixCatalog/AppScanner.h>
#include <PlatformAsync/TaskHandle.h>

// The catalog of installed applications, cache first: a start shows what the catalog database remembers (or the
// owner's fallback list), then scans every scan folder and reconciles the database with the result; afterwards the
// directory monitor's reports rescan the folders concerned. Every request supersedes the work still running, which
// then delivers nothing. Snapshots and states reach the owner in order through two callbacks that are awaited.
// Confined to the main thread; work in flight holds it weakly, so releasing it ends that work at its next step.
class BerthixAppCatalogCoordinator : public QObject
{
    Q_OBJECT

public:
    using SnapshotHandler = std::function<QCoro::Task<void>(QList<BerthixDockApp>)>;
    using StateHandler = std::function<QCoro::Task<void>(BerthixAppCatalogCoordinatorState)>;

    // The store at `databaseURL` on its own lane, the scanner on the io lane, and a file-system monitor with a
    // 0.4-second quiet period unless one is given.
    BerthixAppCatalogCoordinator(const QString &databaseURL, const QZAppSchedulers &schedulers,
                                 BerthixAppScanner scanner = BerthixAppScanner(),
                                 std::unique_ptr<BerthixAppDirectoryMonitor> directoryMonitor = nullptr);
    BerthixAppCatalogCoordinator(BerthixAppCatalogScannerAdapter scanner, BerthixAppCatalogStoreAdapter store,
                                 std::unique_ptr<BerthixAppDirectoryMonitor> directoryMonitor);
    ~BerthixAppCatalogCoordinator() override;

    // Returns once the cache load has been launched.
    QCoro::Task<void> start(QStringList paths, QList<BerthixDockApp> fallbackApps, SnapshotHandler onSnapshot,
                            StateHandler onState);
    // Returns once the reconciliation of the new folders has been launched; nothing happens for the same folders.
    QCoro::Task<void> updatePaths(QStringList paths);
    // Returns once the work is cancelled, the monitor stopped and the stopped state delivered.
    QCoro::Task<void> stop();

    // Canonical, first occurrence kept, in the given order.
    static QStringList normalizedRoots(const QStringList &paths);
    // The first application of each bundle identifier, in the given order.
    static QList<BerthixDockApp> uniqueApps(const QList<BerthixDockApp> &apps);

private:
    using Self = QPointer<BerthixAppCatalogCoordinator>;

    QCoro::Task<void> directoryDidChange(BerthixAppDirectoryMonitorEvent event);
    QCoro::Task<void> beginReconciliation(QStringList scanRoots, QStringList removedRoots, bool full);
    QCoro::Task<void> stopWork(bool emitStoppedState);
    QCoro::Task<void> sendState(BerthixAppCatalogCoordinatorState state);
    QCoro::Task<void> sendSnapshot(QList<BerthixDockApp> apps);
    bool isCurrent(int generation, const std::stop_token &token) const;
    void record(QZDiagnosticLevel level, const QString &name, QZDiagnosticFields fields) const;

    static QCoro::Task<void> runStart(Self self, int generation, QStringList roots, QList<BerthixDockApp> fallback,
                                      std::stop_token token);
    static QCoro::Task<void> reconcile(Self self, QStringList scanRoots, QStringList removedRoots,
                                       QStringList preferredRoots, bool full, int generation, std::stop_token token);

    BerthixAppCatalogScannerAdapter m_scanner;
    BerthixAppCatalogStoreAdapter m_store;
    std::unique_ptr<BerthixAppDirectoryMonitor> m_directoryMonitor;
    QStringList m_roots;
    QList<BerthixDockApp> m_fallbackApps;
    std::optional<SnapshotHandler> m_onSnapshot;
    std::optional<StateHandler> m_onState;
    int m_generation = 0;
    std::optional<PlatformAsync::TaskHandle<void>> m_workTask;
    bool m_isStarted = false;
    QZDiagnosticRecorder m_diagnostics = QZDiagnosticRuntime::recorder();
};
