// Scenes of the main window's parts for the screenshot program: the application grid viewed and edited, and the
// profile sidebar.

#include <QtWidgets/QVBoxLayout>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <BerthixUI/AppGrid/AppGridView.h>
#include <BerthixUI/ProfileSidebar/ProfileSidebarView.h>

#include <BaseTime/QZDate.h>

#include "SceneSupport.h"

namespace {

QList<BerthixDockApp> sceneApps()
{
    QList<BerthixDockApp> apps;
    for (const char *name : {"Calendar", "Mail", "Maps", "Music", "Notes", "Paint", "Photos", "Preview", "Reminders",
                             "Safari", "Terminal", "Weather", "Xcode", "Zoom"})
        apps.append(BerthixDockApp(QStringLiteral("com.example.") + QString::fromUtf8(name).toLower(),
                                   QStringLiteral("/Applications/%1.app").arg(QString::fromUtf8(name)),
                                   QString::fromUtf8(name), std::nullopt, std::nullopt, 0, std::nullopt));
    return apps;
}

std::unique_ptr<QWidget> gridScene(bool isEditing)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new BerthixAppGridView(window.get());
    layout->addWidget(grid);
    grid->setMinimumSize(640, 420);
    layout->activate();
    grid->imageProvider = BerthixScenes::generatedIcons();
    grid->update(sceneApps(), {QStringLiteral("com.example.mail"), QStringLiteral("com.example.safari")},
                 {QStringLiteral("com.example.maps"), QStringLiteral("com.example.notes")}, 1, isEditing, true);
    window->show();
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
    const QList<BerthixDockApp> apps = sceneApps();
    QList<BerthixDockLayoutItem> work;
    for (int index : {1, 0, 9, 10, 4})
        work.append(sceneItem(apps[index]));
    QList<BerthixDockLayoutItem> home{sceneItem(apps[3]), sceneItem(apps[6]),
                                      BerthixDockLayoutItem::separator(BerthixDockLayoutItem::spacerType()),
                                      sceneItem(apps[11])};
    const QZDate made = BaseTime::fromSecondsSince1970(1765000000);
    sidebar->update({{QStringLiteral("Work"), work, made, 1},
                     {QStringLiteral("Home"), home, made, 1},
                     {QStringLiteral("Travel"), {}, std::nullopt, 1}},
                    QStringLiteral("Home"), true, true, true, {});
    window->show();
    BerthixScenes::settle(400);
    return window;
}

const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("app-grid-view"), [] { return gridScene(false); }},
    {QStringLiteral("app-grid-edit"), [] { return gridScene(true); }},
    {QStringLiteral("profile-sidebar"), [] { return sidebarScene(); }},
}};

} // namespace
