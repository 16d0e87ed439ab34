// The main window's first paint, warm (after one window was built, shown and painted in the run): making the
// controller, pushing a state of 2,000 installed applications and 20 profiles of 60 tiles, showing the window and
// rendering it once; beside it, an empty top-level window of the same size shown and rendered the same way. The live
// design is installed as the program installs it at start-up (views read it all the time).
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

#include <BaseDefaults/UserDefaults.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/TextSize.h>

#include <BerthixUI/MainWindow/MainWindowController.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int appCount = 2000;
constexpr int profileCount = 20;
constexpr int tilesPerProfile = 60;
const QSize windowSize(1280, 760);

// Icons arrive only after the first paint, so what the provider answers is not part of the figure.
QCoro::Task<std::optional<QByteArray>> noIcon(BerthixDockApp)
{
    co_return std::nullopt;
}

struct State
{
    BerthixMainSnapshot snapshot;
    QStringList profiles;
};

State makeState()
{
    QList<BerthixDockApp> apps;
    apps.reserve(appCount);
    for (int number = 0; number < appCount; ++number)
        apps.append(BerthixDockApp(
            QStringLiteral("com.example.app%1").arg(number), QStringLiteral("/Applications/App%1.app").arg(number),
            QStringLiteral("App %1").arg(number), std::nullopt, std::nullopt, number % 17, std::nullopt));
    QStringList profiles;
    QList<BerthixProfilePreviewSnapshot> previews;
    for (int profile = 0; profile < profileCount; ++profile) {
        QList<BerthixDockLayoutItem> tiles;
        for (int tile = 0; tile < tilesPerProfile; ++tile)
            tiles.append(BerthixDockLayoutItem::fromApp(apps[profile * tilesPerProfile + tile]));
        profiles.append(QStringLiteral("Profile %1").arg(profile + 1));
        previews.append({profiles.last(), tiles, std::nullopt});
    }
    const QList<BerthixDockLayoutItem> &active = previews.first().configuredItems;
    QList<BerthixDockPreviewItemSnapshot> preview;
    QList<BerthixDockApp> configured;
    for (qsizetype index = 0; index < active.size(); ++index) {
        preview.append(
            {QStringLiteral("draft-%1").arg(index), active[index], BerthixDockPreviewItemOwnership::profile(index)});
        configured.append(*active[index].asDockApp());
    }
    return {BerthixMainSnapshot{
                .isEditingLayout = false,
                .hideNonRunning = false,
                .dockSyncState = BerthixDockSyncState::applied(false),
                .canUndoProfileDeletion = false,
                .gridSortMode = QStringLiteral("name_az"),
                .activeStyle = std::nullopt,
                .iconRevision = 1,
                .status = BerthixStatus::none(),
                .configuredItems = active,
                .savedConfiguredItems = active,
                .dockPreviewItems = preview,
                .hiddenDockItems = {},
                .profilePreviews = previews,
                .configuredApps = configured,
                .installedApps = apps,
                .installedAppTotalCount = apps.size(),
                .searchQuery = QString(),
                .scanPaths = {},
                .runningBundleIDs = {apps[0].bundleID(), apps[3].bundleID()},
                .customIconBundleIDs = {},
            },
            profiles};
}

void paintMainWindow(const State &state)
{
    BerthixMainWindowController controller(
        nullptr, [](BerthixDockApp app) { return noIcon(std::move(app)); }, ModUserAvatarLoader(nullptr));
    controller.update(state.snapshot, state.profiles, state.profiles.first(),
                      BerthixDockPresentationSettings::systemDefault());
    controller.window()->resize(windowSize);
    controller.window()->show();
    benchmark::DoNotOptimize(controller.window()->grab());
}

void installDesign()
{
    static QZTextSizeCenter textSize(std::make_shared<BaseDefaults::InMemoryUserDefaults>());
    prepareCoreUIDesign(QZUIDesignTokens(), textSize);
}

void BM_MainWindowFirstPaint(benchmark::State &state)
{
    installDesign();
    const State pushed = makeState();
    // Warm: the run's first window pays for fonts, styles and symbol images once.
    paintMainWindow(pushed);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        paintMainWindow(pushed);
        state.PauseTiming();
        // Deferred deletions and the icon answers of the window just closed.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EmptyWindowFirstPaint(benchmark::State &state)
{
    installDesign();
    for (auto _ : state) {
        QWidget window;
        window.resize(windowSize);
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_EmptyWindowFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
