// Scenes of the whole main window (its first frame while the catalog is read, viewing, editing with hidden tiles and a
// failed sync, an empty catalog, a result told in a toast beside work under way in the status line, a refusal) and of
// the scan-folders page in its window.

#include <QtWidgets/QVBoxLayout>

#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <BaseTime/QZDate.h>

#include <BerthixUI/MainWindow/MainWindowController.h>
#include <BerthixUI/ScanPaths/ScanPathsSurfaceController.h>

#include "SceneSupport.h"

namespace {

// `starting`: the first frame, before the catalog's first scan has handed over any application.
enum class State { starting, viewing, editing, emptyCatalog, statuses, refusal };

BerthixMainSnapshot sceneSnapshot(State state)
{
    // The indices below reach 10, so sampleApps must return at least eleven apps.
    const QList<BerthixDockApp> apps = BerthixScenes::sampleApps();
    const bool isEditing = state == State::editing;
    QList<BerthixDockLayoutItem> tiles;
    for (int index : {1, 0, 9, 10, 4, 6})
        tiles.append(BerthixDockLayoutItem::fromApp(apps[index]));
    QList<BerthixDockPreviewItemSnapshot> preview;
    QList<BerthixHiddenDockItemSnapshot> hidden;
    QList<BerthixDockApp> configured;
    // While editing, tiles.size() - 2 is 4, so tiles 4 and 5 go to the hidden list with their
    // original indices. The preview keeps tiles 0 to 3. In every other state, all six tiles stay
    // in the preview.
    for (qsizetype index = 0; index < tiles.size(); ++index) {
        configured.append(*tiles[index].asDockApp());
        // While editing, the running-only picture leaves the last two tiles out.
        if (isEditing && index >= tiles.size() - 2)
            hidden.append({QStringLiteral("hidden-%1").arg(index), tiles[index], index});
        else
            preview.append(
                {QStringLiteral("draft-%1").arg(index), tiles[index], BerthixDockPreviewItemOwnership::profile(index)});
    }
    // A fixed date, so the profile previews show the same date in every picture.
    const QZDate made = BaseTime::fromSecondsSince1970(1765000000);
    // Only viewing and editing list installed apps. The starting, emptyCatalog, statuses and
    // refusal scenes all get an empty catalog and a total of zero.
    const bool hasCatalog = state == State::viewing || state == State::editing;
    const QList<BerthixDockApp> installed = hasCatalog ? apps : QList<BerthixDockApp>();
    // Sync state is chosen in order: editing gives failed, starting gives preparing, and anything
    // else gives applied(false). Home previews tiles 3 and 5, while Travel has no items and no
    // date.
    return BerthixMainSnapshot{
        .isEditingLayout = isEditing,
        .hideNonRunning = isEditing,
        .dockSyncState = isEditing ? BerthixDockSyncState::failed(
                             BerthixStatus::external(QStringLiteral("The Dock did not restart in time.")))
                         : state == State::starting ? BerthixDockSyncState::preparing()
                                                    : BerthixDockSyncState::applied(false),
        .canUndoProfileDeletion = false,
        .gridSortMode = QStringLiteral("name_az"),
        .activeStyle = std::nullopt,
        .iconRevision = 1,
        .status = state == State::starting ? BerthixStatus::localized(QStringLiteral("coordinator.scanning_apps"))
                                           : BerthixStatus::none(),
        .configuredItems = tiles,
        .savedConfiguredItems = tiles,
        .dockPreviewItems = preview,
        .hiddenDockItems = hidden,
        .profilePreviews = {{QStringLiteral("Work"), tiles, made},
                            {QStringLiteral("Home"), {tiles[3], tiles[5]}, made},
                            {QStringLiteral("Travel"), {}, std::nullopt}},
        .configuredApps = configured,
        .installedApps = installed,
        .installedAppTotalCount = installed.size(),
        .isCatalogLoading = state == State::starting,
        .searchQuery = QString(),
        .scanPaths = {},
        .runningBundleIDs = {apps[1].bundleID(), apps[9].bundleID(), apps[0].bundleID(), apps[10].bundleID()},
        .customIconBundleIDs = {},
    };
}

// The controller's window taken into the scene, so the program shows and pictures it as any scene.
class MainWindowScene final : public QWidget
{
public:
    explicit MainWindowScene(State state)
        // No presentation here names an account picture, so the loader never fetches.
        : m_controller(nullptr, BerthixScenes::generatedIcons(), ModUserAvatarLoader(nullptr))
    {
        // The controller's window is reparented into the scene and laid out edge to edge at
        // 1280x800.
        QWidget *window = m_controller.window();
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        setFixedSize(1280, 800);
        BerthixMainSnapshot snapshot = sceneSnapshot(state);
        // Each status is a new one told: a result, then work under way, or a refusal.
        QList<BerthixStatus> told;
        if (state == State::statuses)
            told = {BerthixStatus::localized(QStringLiteral("profile.created"), {QStringLiteral("Travel")}),
                    BerthixStatus::localized(QStringLiteral("coordinator.scanning_apps"))};
        else if (state == State::refusal)
            told = {BerthixStatus::localized(QStringLiteral("profile.rename_failed"))};
        // The snapshot is drawn once without a new status. Each told status is then pushed as a
        // further snapshot.
        draw(snapshot);
        for (const BerthixStatus &status : told) {
            // Each push sets the status, appends it to recentStatuses and increments statusCount,
            // so the controller sees a new status every time. The statuses scene therefore draws
            // three times: plain, profile.created for Travel, then scanning.
            snapshot.status = status;
            snapshot.recentStatuses.append(status);
            ++snapshot.statusCount;
            draw(snapshot);
        }
        // The starting scene resolves a signed-out presentation. Every other scene shows a fixed
        // signed-in identity with a success tone.
        m_controller.updateIdentity(
            state == State::starting
                ? ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), ModAccountState::signedOut(), true)
                : ModUserIdentityPresentation(QStringLiteral("Ada Lovelace"), QStringLiteral("Signed in"),
                                              QZStatusTone::success, std::nullopt));
        // The window is shown before settling, so the picture is taken of a laid-out, painted
        // window.
        window->show();
        BerthixScenes::settle(500);
    }

private:
    // Every draw passes the same three profile names, Work as the active one, and the system
    // default dock presentation. Only the snapshot differs between draws.
    void draw(const BerthixMainSnapshot &snapshot)
    {
        m_controller.update(snapshot, {QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Travel")},
                            QStringLiteral("Work"), BerthixDockPresentationSettings::systemDefault());
    }

    BerthixMainWindowController m_controller;
};

// Returns its three folders without awaiting anything.
QCoro::Task<QStringList> scanFolders()
{
    co_return QStringList{QStringLiteral("/Applications"), QStringLiteral("/System/Applications"),
                          QStringLiteral("/Users/ada/Applications")};
}

// Serves as both path callbacks and does nothing, returning a default status.
QCoro::Task<BerthixStatus> ignorePath(QString)
{
    co_return BerthixStatus();
}

class ScanPathsScene final : public QWidget
{
public:
    ScanPathsScene()
    {
        // The root page is set before the window is reparented and shown.
        m_window.setRoot(m_controller.makeRootPage());
        QWidget *window = m_window.window();
        window->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        setFixedSize(640, 420);
        window->show();
        // reload runs after show, and the settle lets its result reach the page before the picture
        // is taken.
        m_controller.reload();
        BerthixScenes::settle(400);
    }

private:
    // The first folder shown is a default one, which is never offered for removal.
    BerthixScanPathsSurfaceController m_controller{
        scanFolders, ignorePath, ignorePath,
        [](const QString &path) { return path == QStringLiteral("/Users/ada/Applications"); }, QString()};
    // The last argument always returns true.
    QZPageStackWindowController m_window{QStringLiteral("berthix.scan-paths"), QStringLiteral("Scan Folders"),
                                         [] { return true; }};
};

// Six main-window states plus the scan-folders scene. Each factory builds a new scene every time
// it is called.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("main-window-starting"), [] { return std::make_unique<MainWindowScene>(State::starting); }},
    {QStringLiteral("main-window-viewing"), [] { return std::make_unique<MainWindowScene>(State::viewing); }},
    {QStringLiteral("main-window-editing"), [] { return std::make_unique<MainWindowScene>(State::editing); }},
    {QStringLiteral("main-window-empty-catalog"),
     [] { return std::make_unique<MainWindowScene>(State::emptyCatalog); }},
    {QStringLiteral("main-window-statuses"), [] { return std::make_unique<MainWindowScene>(State::statuses); }},
    {QStringLiteral("main-window-refusal"), [] { return std::make_unique<MainWindowScene>(State::refusal); }},
    {QStringLiteral("scan-folders"), [] { return std::make_unique<ScanPathsScene>(); }},
}};

} // namespace
