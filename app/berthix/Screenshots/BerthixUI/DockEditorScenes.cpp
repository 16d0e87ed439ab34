// Scenes of the dock editor for the screenshot program: the dock preview viewed, edited, mid-reorder and under a
// drop from the app grid, the style preview and the hidden-items tray, with generated icons.

#include <QtCore/QBuffer>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QMimeData>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <CoreUIScreenshots/ScreenshotScenes.h>

#include <BerthixUI/DockStrip/DockAccessoryTileView.h>
#include <BerthixUI/DockStrip/DockDragSupport.h>
#include <BerthixUI/DockStrip/DockPreviewView.h>
#include <BerthixUI/DockStrip/DockStripView.h>
#include <BerthixUI/DockStrip/IconItemTileView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemCardView.h>
#include <BerthixUI/HiddenItems/HiddenDockItemsView.h>

#include "SceneSupport.h"

namespace {

using BerthixScenes::generatedIcons;
using BerthixScenes::settle;

// Builds a layout item from a display name alone: the bundle ID is "com.example." plus the
// lowercased name and the path is "/Applications/<name>.app". For example, "Notes" gives
// com.example.notes, which is the ID that the running sets and the iconTile lookup below match.
// The remaining fields are left empty or zero.
BerthixDockLayoutItem appItem(const QString &name)
{
    return BerthixDockLayoutItem::fromApp(
        BerthixDockApp(QStringLiteral("com.example.") + name.toLower(),
                       QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name, std::nullopt,
                       std::nullopt, 0, std::nullopt));
}

// The dock presentation the previews draw with: one accessory list holding Finder, and another
// holding a section divider, a Downloads stack and the Trash.
BerthixDockPresentationSettings dockWithDownloads()
{
    // Three files give the Downloads stack something to draw. waitForIcons counts these preview
    // items when it decides whether the stack's artwork is complete.
    QList<BerthixDockStackPreviewItem> files{
        {QStringLiteral("/Users/me/Downloads/report.pdf"), QStringLiteral("report.pdf"), {}},
        {QStringLiteral("/Users/me/Downloads/photo.png"), QStringLiteral("photo.png"), {}},
        {QStringLiteral("/Users/me/Downloads/notes.txt"), QStringLiteral("notes.txt"), {}}};
    const BerthixDockPreviewAccessory downloads(
        BerthixDockPreviewAccessoryKind::persistentOther, QStringLiteral("system:persistent-other:downloads"),
        QStringLiteral("Downloads"), QStringLiteral("/Users/me/Downloads"), std::nullopt,
        BerthixDockDirectoryPresentation(QStringLiteral("directory-tile"), 0, 1, 1, files));
    return BerthixDockPresentationSettings(
        48, BerthixDockScreenEdge::bottom, false, 64, {BerthixDockPreviewAccessory::finder()},
        {BerthixDockPreviewAccessory::sectionDivider(), downloads, BerthixDockPreviewAccessory::trash()});
}

// Icons arrive through the event loop; the picture is taken once they are in.
void waitForIcons(const BerthixDockStripView &strip)
{
    // The loop ends at whichever comes first: the 3000 ms deadline, or 20 turns in a row in which
    // nothing was still loading. An icon that arrives late resets the count, so the picture waits
    // for a fully quiet stretch.
    const QDeadlineTimer deadline(3000);
    int quietTurns = 0;
    while (!deadline.hasExpired() && quietTurns < 20) {
        settle(5);
        bool loading = false;
        // An icon tile that has a bundle ID but no rendered image identifier yet is still waiting
        // for its icon. Tiles without a bundle ID never hold the wait.
        for (const BerthixIconItemTileView *tile : strip.tileViews())
            loading = loading || (tile->bundleID() && !tile->renderedIconImageIdentifier());
        // Only accessory tiles carry stack artwork. The kind() check is what makes the static_cast
        // below valid.
        for (const BerthixDockStripTile *tile : strip.arrangedItemViews()) {
            if (tile->kind() != BerthixDockStripTile::Kind::accessory)
                continue;
            const auto *accessory = static_cast<const BerthixDockAccessoryTileView *>(tile);
            // A stack accessory counts as loading while it has drawn fewer artwork items than it
            // has preview items. For Downloads that means fewer than three.
            loading = loading || accessory->stackArtworkItemCount() < accessory->stackPreviewItems().size();
        }
        // Any loading tile resets the count to zero. Otherwise one more quiet turn is counted.
        quietTurns = loading ? 0 : quietTurns + 1;
    }
}

// A 792x128 window with 16 px margins around a preview of at least 760x96. The layout is activated
// so the preview already has its size before any content is set.
std::unique_ptr<QWidget> previewScene(bool isEditing)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    auto *preview = new BerthixDockPreviewView(window.get());
    preview->setMinimumSize(760, 96);
    layout->addWidget(preview);
    window->resize(792, 128);
    layout->activate();
    preview->setImageProvider(generatedIcons());

    // Six draft entries: five apps with a spacer at index 2. Each becomes a snapshot owned by the
    // profile at its own index.
    const QList<BerthixDockLayoutItem> draft{appItem(QStringLiteral("Mail")),
                                             appItem(QStringLiteral("Maps")),
                                             BerthixDockLayoutItem::separator(BerthixDockLayoutItem::spacerType()),
                                             appItem(QStringLiteral("Notes")),
                                             appItem(QStringLiteral("Paint")),
                                             appItem(QStringLiteral("Terminal"))};
    QList<BerthixDockPreviewItemSnapshot> snapshots;
    for (qsizetype index = 0; index < draft.size(); ++index)
        snapshots.append(
            {QStringLiteral("draft-%1").arg(index), draft[index], BerthixDockPreviewItemOwnership::profile(index)});
    // A seventh snapshot, Music, is owned as transiently running rather than by the profile. It
    // sits after the six draft entries.
    snapshots.append({QStringLiteral("running-music"), appItem(QStringLiteral("Music")),
                      BerthixDockPreviewItemOwnership::transientRunning()});
    const QSet<QString> running{QStringLiteral("com.example.mail"), QStringLiteral("com.example.notes"),
                                QStringLiteral("com.example.paint"), QStringLiteral("com.example.music")};
    // draft.size() is 6 while snapshots holds 7, so the Music snapshot falls past the draft's
    // count.
    preview->update(snapshots, draft.size(), running, {QStringLiteral("com.example.paint")}, 1, isEditing,
                    dockWithDownloads());
    waitForIcons(preview->stripView());
    return window;
}

// Notes lifted and carried two tiles to the right: the copy floats above the row and the gap has opened.
std::unique_ptr<QWidget> reorderScene()
{
    // The reorder starts from the edit-mode preview.
    std::unique_ptr<QWidget> window = previewScene(true);
    // The strip holds its layout while a tile is lifted, so it is laid out at its final size first.
    window->show();
    settle(100);
    BerthixDockStripView &strip = window->findChild<BerthixDockPreviewView *>()->stripView();
    const QList<BerthixIconItemTileView *> tiles = strip.tileViews();
    BerthixIconItemTileView *notes = strip.iconTile(QStringLiteral("com.example.notes"));
    // The reorder points are given in the window's coordinates, so the centre of the Notes tile is
    // mapped there from the strip.
    const QPointF start = strip.mapTo(window.get(), notes->frame().center());
    // One tile pitch is the distance between the left edges of the first two tiles. For example,
    // tiles starting 56 px apart move the point 89.6 px right and 14 px up.
    const double pitch = tiles[1]->frame().left() - tiles[0]->frame().left();
    // The reorder is begun and then moved, but never ended, so the tile stays lifted when the
    // picture is taken.
    notes->actions().reorderBegan(start);
    notes->actions().reorderChanged(start + QPointF(pitch * 1.6, -14));
    settle(400);
    return window;
}

// A strip that takes the screenshot's made-up drag as one of this process.
class DropSceneStrip final : public BerthixDockStripView
{
public:
    using BerthixDockStripView::BerthixDockStripView;
    using BerthixDockStripView::event;

protected:
    // Every drop event counts as coming from this process, so the QDragMoveEvent built below is
    // handled like a drag started inside the application.
    bool isFromThisProcess(const QDropEvent &) const override { return true; }
};

// Photos dragged out of the app grid over the gap between Maps and the spacer.
std::unique_ptr<QWidget> dropScene()
{
    // Same window geometry as the preview scene, but with a bare strip instead of the full
    // preview.
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    auto *strip = new DropSceneStrip(window.get());
    strip->setMinimumSize(760, 96);
    layout->addWidget(strip);
    window->resize(792, 128);
    layout->activate();
    strip->setImageProvider(generatedIcons());
    QList<BerthixDockIconItem> items;
    for (const char *name : {"Mail", "Maps", "Notes", "Paint", "Terminal"})
        items.append(*BerthixDockIconItem::fromLayoutItem(appItem(QString::fromUtf8(name))));
    strip->update(items, {}, {}, 0, BerthixDockStripConfiguration::layoutPreview(true));
    waitForIcons(*strip);
    // The Photos payload is packed as pasteboard data, marked as coming from the app grid.
    const std::unique_ptr<QMimeData> photos = BerthixDockDragSupport::pasteboardItem(BerthixDockDragPayload(
        appItem(QStringLiteral("Photos")), BerthixDockDragSource::appGrid, std::nullopt, std::nullopt));
    // Frame 1 is the second tile, Maps. The drag point sits 4 px inside its right edge, at its
    // vertical centre.
    const QRectF maps = strip->renderedViewFrames()[1];
    QDragMoveEvent move(QPointF(maps.right() - 4, maps.center().y()).toPoint(), Qt::CopyAction, photos.get(),
                        Qt::LeftButton, Qt::NoModifier);
    // The event is delivered straight to the strip (the using-declaration makes event() callable
    // here), so no real drag session is needed.
    strip->event(&move);
    settle(300);
    return window;
}

// A smaller window, 552x122, which is the strip's 520x90 plus the 16 px margins on each side. It
// shows six apps in the style-preview configuration with no running set.
std::unique_ptr<QWidget> stylePreviewScene()
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    auto *strip = new BerthixDockStripView(window.get());
    strip->setMinimumSize(520, 90);
    layout->addWidget(strip);
    window->resize(552, 122);
    layout->activate();
    strip->setImageProvider(generatedIcons());
    QList<BerthixDockIconItem> items;
    for (const char *name : {"Calendar", "Mail", "Maps", "Notes", "Photos", "Terminal"})
        items.append(*BerthixDockIconItem::fromLayoutItem(appItem(QString::fromUtf8(name))));
    strip->update(items, {}, {}, 0, BerthixDockStripConfiguration::stylePreview());
    waitForIcons(*strip);
    return window;
}

// The tray lists three hidden items with ids a, b and c at positions 2, 5 and 9, out of a total of
// 10. Photos is named in the set passed after the total.
std::unique_ptr<QWidget> trayScene()
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(16, 16, 16, 16);
    auto *tray = new BerthixHiddenDockItemsView(window.get());
    tray->setMinimumWidth(700);
    layout->addWidget(tray);
    // The image provider is set before update, so the cards draw generated icons from their first
    // layout.
    tray->imageProvider = generatedIcons();
    tray->update({{QStringLiteral("a"), appItem(QStringLiteral("Calendar")), 2},
                  {QStringLiteral("b"), appItem(QStringLiteral("Photos")), 5},
                  {QStringLiteral("c"), appItem(QStringLiteral("Keynote Presentation Studio")), 9}},
                 10, {QStringLiteral("com.example.photos")});
    // No waitForIcons here, because it only inspects a dock strip. A fixed settle is used instead.
    settle(1000);
    return window;
}

// Six scene names mapped to factories. dock-preview-view and dock-preview-edit differ only in
// isEditing.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("dock-preview-view"), [] { return previewScene(false); }},
    {QStringLiteral("dock-preview-edit"), [] { return previewScene(true); }},
    {QStringLiteral("dock-preview-reorder"), [] { return reorderScene(); }},
    {QStringLiteral("dock-strip-drop"), [] { return dropScene(); }},
    {QStringLiteral("dock-strip-style-preview"), [] { return stylePreviewScene(); }},
    {QStringLiteral("hidden-dock-items"), [] { return trayScene(); }},
}};

} // namespace
