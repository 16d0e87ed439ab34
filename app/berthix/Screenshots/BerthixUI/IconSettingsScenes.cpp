// Scenes of the icon style page for the screenshot program: one style for every application with its gallery and
// Dock picture, the list of applications with their icon states, and a style batch running under the overlay.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <CoreUI/PageStack/Page.h>

#include <BerthixUI/IconStyleSettings/IconSettingsSurfaceController.h>

#include "SceneSupport.h"

namespace {

// Fourteen apps against eight statuses, so the statuses cycle: Safari, the ninth, takes the first
// status again.
const char *const sceneNames[] = {"Calendar", "Mail",   "Maps",     "Music",   "Notes", "Paint",     "Photos",
                                  "Preview",  "Safari", "Terminal", "Weather", "Xcode", "Reminders", "Zoom"};

BerthixDockApp sceneApp(const char *name)
{
    const QString title = QString::fromUtf8(name);
    return BerthixDockApp(QStringLiteral("com.example.") + title.toLower(),
                          QStringLiteral("/Applications/%1.app").arg(title), title, std::nullopt, std::nullopt, 0,
                          std::nullopt);
}

// The application's generated icon washed in a colour of the style, standing in for the style engine.
QCoro::Task<std::shared_ptr<const BerthixStylePreviewImageAsset>> styledIcon(BerthixIconStyleID style,
                                                                             BerthixDockApp app)
{
    // The generated icon bytes are decoded and converted to premultiplied ARGB so the painter can
    // composite over them.
    QImage image = QImage::fromData(BerthixScenes::generatedIcon(app.bundleID(), app.name()))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceAtop paints only where the icon already has alpha, so the wash keeps the icon's shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // Hue is the style's value times 23, modulo 360; for example, a style value of 3 gives 69.
    // Alpha 150 lets the icon show through.
    painter.fillRect(image.rect(), QColor::fromHsv(int(style) * 23 % 360, 120, 200, 150));
    painter.end();
    // Nothing is awaited, so the task finishes as soon as it is resumed.
    co_return std::make_shared<BerthixStylePreviewImageAsset>(image);
}

BerthixIconSettingsState sceneState(BerthixIconSettingsMode mode)
{
    using Status = BerthixIconSettingsItemStatus;
    const QList<Status> statuses{Status::followsStyle(BerthixIconStyleID::obsidian),
                                 Status::manual(),
                                 Status::followsStyle(BerthixIconStyleID::obsidian),
                                 Status::system(),
                                 Status::failed(BerthixStatus::external(QStringLiteral("The bundle is read-only."))),
                                 Status::styleExcluded(),
                                 Status::awaitingApplicationExit(),
                                 Status::externallyModified()};
    QList<BerthixIconSettingsItem> items;
    for (const char *name : sceneNames)
        items.append({sceneApp(name), statuses.at(items.size() % statuses.size()), std::nullopt});
    BerthixIconSettingsState state(BerthixIconStyleID::sakura, BerthixIconStyleID::obsidian, {11, 2, 1, 0, 3, 9}, items,
                                   std::nullopt);
    state.mode = mode;
    QList<BerthixDockPreviewItemSnapshot> tiles;
    for (const char *name : {"Safari", "Mail", "Maps", "Photos", "Music", "Notes", "Terminal"}) {
        // The index is taken before the append, so the ids run from tile-0 to tile-6 and each
        // tile's profile index matches its position.
        const qsizetype index = tiles.size();
        tiles.append({QStringLiteral("tile-%1").arg(index), BerthixDockLayoutItem::fromApp(sceneApp(name)),
                      BerthixDockPreviewItemOwnership::profile(index)});
    }
    state.dockPreview = BerthixIconSettingsDockPreview::empty().replacingItems(tiles);
    state.dockPreview.runningBundleIDs = {QStringLiteral("com.example.safari"), QStringLiteral("com.example.mail")};
    // The banner's time point is set an hour ahead of now, so it falls after the picture is taken.
    state.banner = BerthixIconSettingsBanner{
        BerthixIconSettingsBanner::Tone::success,
        BerthixStatus::external(QStringLiteral("The icons of 9 apps are back to their originals.")), true,
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now())
            + std::chrono::hours(1)};
    return state;
}

// The page in a window that owns its controller.
class IconSettingsScene final : public QWidget
{
public:
    // The state is taken by value, so setting batchState below changes only the copy that is
    // pushed to the controller.
    explicit IconSettingsScene(BerthixIconSettingsState state, bool isProcessing)
    {
        // The controller is parented to the scene, which therefore deletes it.
        auto *controller =
            new BerthixIconSettingsSurfaceController(state, BerthixScenes::generatedIcons(), &styledIcon, this);
        m_page = controller->makeRootPage(nullptr);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page->contentView());
        setMinimumSize(1080, 860);
        // The page is shown and settled in its normal state first. A processing batch, when asked
        // for, then arrives as an update of an already drawn page.
        show();
        BerthixScenes::settle(600);
        if (isProcessing) {
            // Processing 7 of 11, with Photos as the app named.
            state.batchState = BerthixIconBatchState::processing(7, 11, QStringLiteral("Photos"));
            controller->update(state);
            BerthixScenes::settle(200);
        }
    }

private:
    // Holding the page keeps its content view alive for as long as the scene exists.
    std::shared_ptr<QZPage> m_page;
};

// The global and individual scenes differ only in mode. The processing scene uses the global mode
// with a batch pushed afterwards.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("icon-settings-global"),
     [] { return std::make_unique<IconSettingsScene>(sceneState(BerthixIconSettingsMode::globalStyle), false); }},
    {QStringLiteral("icon-settings-individual"),
     [] { return std::make_unique<IconSettingsScene>(sceneState(BerthixIconSettingsMode::individual), false); }},
    {QStringLiteral("icon-settings-processing"),
     [] { return std::make_unique<IconSettingsScene>(sceneState(BerthixIconSettingsMode::globalStyle), true); }},
}};

} // namespace
