/*
 * Starts and stops the whole application in this process over a ScaleHostRoot, and lets benchmarks
 * look into its main window. The constructor points the host at the root through an environment
 * variable and prepares the design once per process. It then swaps in in-memory account stores and
 * an error reporter that prints, bootstraps the host, and waits until the grid lists every
 * generated application. Queries reach the window and coordinator through the host's lifecycle and
 * return null while there is none, and the grid and search field are found by object name. The
 * destructor runs termination and stop in order, then turns the event loop so that cancelled tasks
 * can end.
 */
#include "ScaleApplication.h"

#include "ScaleHostRoot.h"

#include <BaseCrash/QZCrashCaptureRuntime.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <BerthixApp/Design/BerthixUIDesign.h>
#include <BerthixApp/Host/BerthixApplicationHost.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <BerthixUI/AppGrid/AppGridCollectionItem.h>
#include <BerthixUI/AppGrid/AppGridView.h>
#include <CoreUI/Components/SearchInputView.h>
#include <CoreUI/Design/AppAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <variant>

#include <support/BenchmarkEventLoop.h>

namespace BerthixBenchmark {

namespace {

// What the program does once per process before its first window.
void prepareProcess()
{
    // The lambda runs once per process, so a second ScaleApplication does not install the design
    // or the appearance again.
    static const bool prepared = [] {
        prepareCoreUIDesign(BerthixUIDesign::tokens());
        QZAppearanceCenter::shared().install(qApp);
        return true;
    }();
    // Only the side effect matters; the flag exists so the static initialiser runs.
    Q_UNUSED(prepared);
}

std::shared_ptr<QZCrashCaptureRuntime> crashRuntime()
{
    // The report folder and the installed runtime are both static, so every ScaleApplication in
    // the run shares one crash runtime, and the folder lives until the process ends.
    static QTemporaryDir reports;
    static const std::shared_ptr<QZCrashCaptureRuntime> runtime = QZCrashCaptureRuntime::install(reports.path());
    return runtime;
}

} // namespace

ScaleApplication::ScaleApplication(const ScaleHostRoot &root)
{
    // Set before the host is built, so the variable is already in the environment when bootstrap
    // runs.
    qputenv("BERTHIX_HOST_ROOT", root.paths().root().toUtf8());
    prepareProcess();
    BerthixApplicationHost::Seams seams = BerthixApplicationHost::Seams::live();
    seams.accountDependencies = [] {
        ModAccountRuntime::Dependencies dependencies = ModAccountRuntime::Dependencies::live();
        // Both account stores are in memory, so the run keeps no account data beyond the process.
        dependencies.accountStore = std::make_shared<QZInMemorySecureValueStore>();
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        return dependencies;
    };
    // An alert would wait for a click that never comes; the figure is void then.
    seams.presentError = [](const QString &domain, int code, const QString &description) {
        std::fprintf(stderr, "the application reported %s %d: %s\n", qPrintable(domain), code, qPrintable(description));
    };
    m_host = std::make_unique<BerthixApplicationHost>(crashRuntime(), seams);
    // Bootstrap yields no value, so it is wrapped in a task that yields true; an empty result from
    // await counts as not started.
    const bool started = await<bool>([this]() -> QCoro::Task<bool> {
                             QCoro::Task<void> starting = m_host->bootstrap({});
                             co_await std::move(starting);
                             co_return true;
                         }).value_or(false);
    // The conditions short-circuit in order, so gridApplicationCount, which dereferences grid(),
    // runs only once the window is visible and the grid exists. Ready means the grid holds exactly
    // ScaleHostRoot::applicationCount applications.
    m_isReady = started && runUntil([this] {
                    return mainWindow() && mainWindow()->isVisible() && grid()
                           && gridApplicationCount() == ScaleHostRoot::applicationCount;
                });
}

ScaleApplication::~ScaleApplication()
{
    // Termination is prepared before the host stops, and each step is awaited in turn. The result
    // is ignored, so the destructor carries on whatever await returns.
    await<bool>([this]() -> QCoro::Task<bool> {
        QCoro::Task<bool> preparing = m_host->prepareForTermination();
        co_await std::move(preparing);
        QCoro::Task<void> stopping = m_host->stop();
        co_await std::move(stopping);
        co_return true;
    });
    // Diagnostics are released while the host still exists, before reset destroys it.
    m_host->releaseDiagnostics();
    m_host.reset();
    // The tasks the host cancelled end on the event loop's next turns.
    QTimer settled;
    settled.setSingleShot(true);
    // Waits 100 ms through event-loop turns rather than a blocking sleep, so queued work can still
    // run.
    settled.start(100);
    runUntil([&settled] { return !settled.isActive(); });
}

QWidget *ScaleApplication::mainWindow() const
{
    // Null until bootstrap has made a lifecycle; grid() and searchField() pass that null on.
    return m_host->lifecycle() ? m_host->lifecycle()->mainWindow() : nullptr;
}

std::shared_ptr<BerthixAppCoordinator> ScaleApplication::coordinator() const
{
    return m_host->lifecycle() ? m_host->lifecycle()->coordinator() : nullptr;
}

BerthixAppGridView *ScaleApplication::grid() const
{
    QWidget *window = mainWindow();
    // Searched by object name anywhere under the window, so this stays null until a grid with that
    // name exists.
    return window ? window->findChild<BerthixAppGridView *>(QStringLiteral("Berthix.Applications.Grid")) : nullptr;
}

QLineEdit *ScaleApplication::searchField() const
{
    QWidget *window = mainWindow();
    auto *search =
        window ? window->findChild<QZSearchInputView *>(QStringLiteral("Berthix.Applications.Search")) : nullptr;
    return search ? search->searchField() : nullptr;
}

qsizetype ScaleApplication::gridApplicationCount() const
{
    // Requires a grid. Only entries whose content holds a BerthixDockApp are counted; entries of
    // other kinds are skipped.
    const QList<BerthixAppGridEntry> &entries = grid()->entries();
    // Asked after every event while a step waits: read in place, not copied out.
    return std::count_if(entries.cbegin(), entries.cend(), [](const BerthixAppGridEntry &entry) {
        return std::holds_alternative<BerthixDockApp>(entry.item.content());
    });
}

bool ScaleApplication::gridShows(const QString &bundleIdentifier, const QString &name) const
{
    // Only cells now in view are checked, and both the bundle identifier and the name must match.
    // Cells with no represented item never match.
    for (const BerthixAppGridCollectionItem *cell : grid()->visibleItems()) {
        const std::optional<BerthixDockIconItem> &item = cell->representedIconItem();
        const std::optional<BerthixDockApp> app = item ? item->app() : std::nullopt;
        if (app && app->bundleID() == bundleIdentifier && app->name() == name)
            return true;
    }
    return false;
}

} // namespace BerthixBenchmark
