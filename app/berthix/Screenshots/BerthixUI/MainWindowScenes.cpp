// Scenes of the main window's parts for the screenshot program: the application grid viewed and edited, and the
// profile sidebar, the dock stage with and without its picture, and the restoration window in progress and failed.

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/MainWindow/DockStageView.h>
#include <BerthixUI/MainWindow/RestorationProgressWindowController.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

#include <BaseTime/QZDate.h>

#include "SceneSupport.h"

namespace {

// The grid sits in a zero-margin layout of a bare window; the caller owns the window through the
// returned pointer, and the layout and grid are its Qt children.
std::unique_ptr<QWidget> gridScene(bool isEditing)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new BerthixAppGridView(window.get());
    layout->addWidget(grid);
    grid->setMinimumSize(640, 420);
    // Applies the layout at once instead of on a later event pass, so the grid has its geometry
    // before it is filled.
    layout->activate();
    // The provider is set before update, so every icon asked for is a generated one.
    grid->imageProvider = BerthixScenes::generatedIcons();
    // Both named sets use identifiers from sampleApps (Mail and Safari, then Maps and Notes); only
    // isEditing differs between the viewed and edited scenes.
    grid->update(BerthixScenes::sampleApps(),
                 {QStringLiteral("com.example.mail"), QStringLiteral("com.example.safari")},
                 {QStringLiteral("com.example.maps"), QStringLiteral("com.example.notes")}, 1, isEditing, true);
    window->show();
    // Shown and then given 400 ms, so the scene is drawn before it is returned.
    BerthixScenes::settle(400);
    return window;
}

BerthixDockLayoutItem sceneItem(const BerthixDockApp &app)
{
    return BerthixDockLayoutItem::fromApp(app);
}

std::unique_ptr<QWidget> sidebarScene()
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sidebar = new BerthixProfileSidebarView(window.get());
    sidebar->setMinimumSize(300, 440);
    layout->addWidget(sidebar);
    layout->activate();
    sidebar->setImageProvider(BerthixScenes::generatedIcons());
    const QList<BerthixDockApp> apps = BerthixScenes::sampleApps();
    QList<BerthixDockLayoutItem> work;
    // Indices into sampleApps' name order: 1, 0, 9, 10, 4 give Mail, Calendar, Safari, Terminal
    // and Notes.
    for (int index : {1, 0, 9, 10, 4})
        work.append(sceneItem(apps[index]));
    // Music, Photos, a spacer separator, then Weather.
    QList<BerthixDockLayoutItem> home{sceneItem(apps[3]), sceneItem(apps[6]),
                                      BerthixDockLayoutItem::separator(BerthixDockLayoutItem::spacerType()),
                                      sceneItem(apps[11])};
    // A fixed instant, not the current time, so the date in the picture is the same on every run.
    const QZDate made = BaseTime::fromSecondsSince1970(1765000000);
    // Three profiles, Travel being empty and dateless; the name passed after the list, Home, is
    // one of them.
    sidebar->update({{QStringLiteral("Work"), work, made, 1},
                     {QStringLiteral("Home"), home, made, 1},
                     {QStringLiteral("Travel"), {}, std::nullopt, 1}},
                    QStringLiteral("Home"), true, true, true, {});
    window->show();
    BerthixScenes::settle(400);
    return window;
}

// The stage with a dock preview in its middle, as the dock editor shows it.
std::unique_ptr<QWidget> stageScene(bool withPicture)
{
    auto window = std::make_unique<QWidget>();
    auto *outer = new QVBoxLayout(window.get());
    outer->setContentsMargins(16, 16, 16, 16);
    auto *stage = new BerthixDockStageView(window.get());
    stage->setMinimumSize(700, 220);
    // Without a picture the stage gets a null image as its wallpaper.
    if (!withPicture)
        stage->setWallpaper(QImage());
    outer->addWidget(stage);
    // The stretch above the preview takes the spare height, which pushes the preview down against
    // the stage's 24-pixel bottom margin.
    auto *inner = new QVBoxLayout(stage);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->addStretch(1);
    auto *preview = new BerthixDockPreviewView(stage);
    inner->addWidget(preview);
    preview->setImageProvider(BerthixScenes::generatedIcons());
    const QList<BerthixDockApp> apps = BerthixScenes::sampleApps();
    QList<BerthixDockPreviewItemSnapshot> tiles;
    // Mail, Calendar, Safari, Terminal, Notes and Paint.
    for (int index : {1, 0, 9, 10, 4, 5}) {
        // Read before the append, so the ids run "draft-0" to "draft-5" and each ownership index
        // equals the tile's position.
        const qsizetype draftIndex = tiles.size();
        tiles.append({QStringLiteral("draft-%1").arg(draftIndex), sceneItem(apps[index]),
                      BerthixDockPreviewItemOwnership::profile(draftIndex)});
    }
    // Passes the count of six, and the bundle identifiers of Mail and Safari.
    preview->update(tiles, tiles.size(), {apps[1].bundleID(), apps[9].bundleID()}, {}, 1, false,
                    BerthixDockPresentationSettings::systemDefault());
    window->show();
    BerthixScenes::settle(400);
    return window;
}

// The restoration window is a window of its own that its controller keeps: the scene shows a picture of it.
class RestorationScene final : public QWidget
{
public:
    // Shows the controller's window in one of two states, waits 300 ms for it to draw, then grabs
    // it into a pixmap and takes its size; the failure state's two callbacks do nothing.
    explicit RestorationScene(bool failed)
    {
        if (failed)
            m_controller.showFailure(
                BerthixStatus::external(QStringLiteral("The Dock did not start again in time.")), [] {}, [] {});
        else
            m_controller.show({BerthixRestorationStage::icons, 12.0, 40.0, std::nullopt});
        BerthixScenes::settle(300);
        m_picture = m_controller.window()->grab();
        setFixedSize(m_controller.window()->size());
    }

protected:
    // Paints only the grabbed pixmap at the origin.
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, m_picture); }

private:
    // A member, so the window it keeps stays alive as long as the scene.
    BerthixRestorationProgressWindowController m_controller;
    QPixmap m_picture;
};

// Seven scene names; each lambda builds a new widget whenever its scene is asked for.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("app-grid-view"), [] { return gridScene(false); }},
    {QStringLiteral("app-grid-edit"), [] { return gridScene(true); }},
    {QStringLiteral("profile-sidebar"), [] { return sidebarScene(); }},
    {QStringLiteral("dock-stage"), [] { return stageScene(true); }},
    {QStringLiteral("dock-stage-plain"), [] { return stageScene(false); }},
    {QStringLiteral("restoration-progress"), [] { return std::make_unique<RestorationScene>(false); }},
    {QStringLiteral("restoration-failure"), [] { return std::make_unique<RestorationScene>(true); }},
}};

} // namespace
