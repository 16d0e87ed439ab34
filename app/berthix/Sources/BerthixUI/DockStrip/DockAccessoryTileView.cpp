/*
 * Draws one Dock-managed item (the Finder, a folder or file, the Trash) as a strip tile and loads
 * its artwork in the background. The constructor picks the icon source. A generic folder icon is
 * set at once. A path-backed icon is fetched either through the image provider or by reading the
 * item's icon file. Either path ends in applyIcons(), which stores the images, calls layoutParts()
 * and emits changed(). The pending load lives in m_imageTask. The destructor cancels it, and every
 * coroutine checks its stop token and a QPointer to the tile before it touches the tile.
 */
#include "DockAccessoryTileView.h"

#include <QtGui/QPainter>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <numbers>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "DockSymbols.h"

namespace {

// Prefix of the bundle IDs made up for provider requests. It keeps them apart from the IDs of real
// applications.
const QString previewPrefix = QStringLiteral("__berthix.preview.");

// Below this side the lock on its disc is a grey dot.
constexpr double minimumLegibleBadge = 8;

// Wraps a path as an application record, so the image provider can be asked for its icon. The
// three unnamed fields are left empty or zero.
BerthixDockApp record(QString bundleID, QString path, QString name, std::optional<QString> iconPath)
{
    return BerthixDockApp(std::move(bundleID), std::move(path), std::move(name), std::move(iconPath), std::nullopt, 0,
                          std::nullopt);
}

// Only a file-system folder that renders as a stack gets items, and at most
// maximumPreviewItemCount of them. Every other accessory gets an empty list, so it draws its
// single main icon.
QList<BerthixDockStackPreviewItem> stackItemsOf(const BerthixDockPreviewAccessory &accessory)
{
    const std::optional<BerthixDockDirectoryPresentation> &directory = accessory.directoryPresentation();
    if (accessory.accessPolicy() != BerthixDockPreviewAccessoryAccessPolicy::fileSystem || !directory
        || !directory->rendersAsStack())
        return {};
    return directory->previewItems().first(
        std::min(directory->previewItems().size(), BerthixDockDirectoryPresentation::maximumPreviewItemCount));
}

} // namespace

// Every tile starts with the generic application icon, so something is drawn while a load is
// pending or after it fails.
BerthixDockAccessoryTileView::BerthixDockAccessoryTileView(BerthixDockPreviewAccessory accessory, double scale,
                                                           bool isEditing, BerthixDockImageProvider imageProvider,
                                                           QObject *parent)
    : m_accessory(std::move(accessory))
    , m_scale(scale)
    , m_isEditing(isEditing)
    , m_stackPreviewItems(stackItemsOf(m_accessory))
    , m_image(BerthixDockIconImages::genericApplicationIcon())
{
    setParent(parent);
    // A generic-folder accessory never loads anything from disk.
    if (m_accessory.accessPolicy() == BerthixDockPreviewAccessoryAccessPolicy::genericFolderIcon) {
        m_image = BerthixDockIconImages::genericFolderIcon();
        return;
    }
    if (!BerthixDockAccessoryIconLoadingPolicy::shouldLoadPathBackedIcon(m_accessory))
        return;
    if (!imageProvider) {
        loadWithoutProvider();
        return;
    }
    // Each request carries a distinct made-up ID. For identity "trash", the second stack file
    // becomes "__berthix.preview.stack.trash.1".
    BerthixDockApp iconRecord = record(previewPrefix + m_accessory.identity(), *m_accessory.targetPath(),
                                       m_accessory.displayName(), m_accessory.iconPath());
    QList<BerthixDockApp> stackRecords;
    for (qsizetype index = 0; index < m_stackPreviewItems.size(); ++index) {
        const BerthixDockStackPreviewItem &item = m_stackPreviewItems[index];
        stackRecords.append(
            record(previewPrefix + QStringLiteral("stack.") + m_accessory.identity() + u'.' + QString::number(index),
                   item.path(), item.displayName(), std::nullopt));
    }
    // The coroutine may outlive the tile. The QPointer becomes null once the tile is destroyed, so
    // the coroutine can tell it is gone.
    QPointer<BerthixDockAccessoryTileView> tile(this);
    m_imageTask = PlatformAsync::spawn([tile, imageProvider, iconRecord, stackRecords](std::stop_token token) {
        return loadThroughProvider(tile, imageProvider, iconRecord, stackRecords, std::move(token));
    });
}

// Cancelling requests a stop on the token that the running coroutine checks between awaits.
BerthixDockAccessoryTileView::~BerthixDockAccessoryTileView()
{
    if (m_imageTask)
        m_imageTask->cancel();
}

// Stack file icons come from the icon theme at once, with no disk read. Only an explicit icon file
// is read in the background.
void BerthixDockAccessoryTileView::loadWithoutProvider()
{
    QList<std::optional<QImage>> stackImages;
    for (const BerthixDockStackPreviewItem &item : m_stackPreviewItems)
        stackImages.append(BerthixDockIconImages::fileIcon(item.path()));
    if (!m_accessory.iconPath()) {
        // With no icon file, the target's theme icon is applied at once, still inside the
        // constructor.
        applyIcons(BerthixDockIconImages::fileIcon(*m_accessory.targetPath()), stackImages);
        return;
    }
    QPointer<BerthixDockAccessoryTileView> tile(this);
    QString iconPath = *m_accessory.iconPath();
    m_imageTask = PlatformAsync::spawn([tile, iconPath, stackImages](std::stop_token token) {
        return loadIconFile(tile, iconPath, stackImages, std::move(token));
    });
}

QCoro::Task<void> BerthixDockAccessoryTileView::loadIconFile(QPointer<BerthixDockAccessoryTileView> tile,
                                                             QString iconPath, QList<std::optional<QImage>> stackImages,
                                                             std::stop_token token)
{
    QCoro::Task<std::optional<QImage>> reading = BerthixDockIconImages::readIconFile(std::move(iconPath));
    std::optional<QImage> icon = co_await std::move(reading);
    // A cancelled load, or a destroyed tile, ends without touching anything.
    if (token.stop_requested() || !tile)
        co_return;
    // An unreadable or undecodable icon file falls back to the target path's theme icon.
    if (!icon)
        icon = BerthixDockIconImages::fileIcon(*tile->m_accessory.targetPath());
    tile->applyIcons(std::move(icon), stackImages);
}

QCoro::Task<void> BerthixDockAccessoryTileView::loadThroughProvider(QPointer<BerthixDockAccessoryTileView> tile,
                                                                    BerthixDockImageProvider provider,
                                                                    BerthixDockApp iconRecord,
                                                                    QList<BerthixDockApp> stackRecords,
                                                                    std::stop_token token)
{
    // One after another, the icon first: nothing is shown until the last answer is in.
    QCoro::Task<std::optional<QByteArray>> iconRequest = provider(std::move(iconRecord));
    // The tile pointer is checked only at the end. Until then the coroutine uses only its own
    // copies of the records, and the stop token ends it early.
    const std::optional<QByteArray> iconData = co_await std::move(iconRequest);
    if (token.stop_requested())
        co_return;
    std::optional<QImage> icon;
    // Without data from the provider the icon stays empty, and applyIcons() keeps the image the
    // tile already has.
    if (iconData) {
        QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*iconData);
        icon = co_await std::move(decoding);
    }
    QList<std::optional<QImage>> stackImages;
    // Stack icons are requested one at a time. A missing answer or a failed decode adds an empty
    // slot, which applyIcons() drops.
    for (BerthixDockApp &stackRecord : stackRecords) {
        if (token.stop_requested())
            co_return;
        QCoro::Task<std::optional<QByteArray>> request = provider(std::move(stackRecord));
        const std::optional<QByteArray> data = co_await std::move(request);
        if (token.stop_requested())
            co_return;
        std::optional<QImage> image;
        if (data) {
            QCoro::Task<std::optional<QImage>> decoding = BerthixDockIconImages::decode(*data);
            image = co_await std::move(decoding);
        }
        stackImages.append(std::move(image));
    }
    if (token.stop_requested() || !tile)
        co_return;
    tile->applyIcons(std::move(icon), stackImages);
}

// Called once per load. An empty icon leaves m_image as it is. Empty stack entries are skipped, so
// m_stackImages may hold fewer images than m_stackPreviewItems has items.
void BerthixDockAccessoryTileView::applyIcons(std::optional<QImage> icon,
                                              const QList<std::optional<QImage>> &stackImages)
{
    if (icon)
        m_image = std::move(*icon);
    m_stackImages.clear();
    for (const std::optional<QImage> &image : stackImages) {
        if (image)
            m_stackImages.append(*image);
    }
    layoutParts();
    Q_EMIT changed();
}

// No early return here, unlike setEditing: every call lays the tile out again and repaints, even
// at the same scale.
void BerthixDockAccessoryTileView::setScale(double scale)
{
    m_scale = scale;
    layoutParts();
    Q_EMIT changed();
}

void BerthixDockAccessoryTileView::setEditing(bool isEditing)
{
    // Setting the same value again emits nothing. The badge's frame is already laid out, so no new
    // layout is needed.
    if (isEditing == m_isEditing)
        return;
    m_isEditing = isEditing;
    Q_EMIT changed();
}

void BerthixDockAccessoryTileView::layoutParts()
{
    const double width = tileSize().width();
    const double s = m_scale;
    // The icon is 58 points times the scale, at least 1 and at most the tile's width. At scale 1
    // on a 64-wide tile it is 58, centred at x = 3 and placed 6 down.
    const double side = std::min(std::max(58 * s, 1.0), width);
    m_iconFrame = QRectF((width - side) * 0.5, 6 * s, side, side);
    // The stack fan gets one layout per loaded image, worked out over the whole tile.
    m_stackLayouts =
        BerthixDockStackArtworkLayoutPolicy::layouts(m_stackImages.size(), QRectF(QPointF(), tileSize()), s, 58);
    const double dot = std::max(5 * s, 1.0);
    // The running dot sits 5 scaled points under the icon and is at least 1 point wide. In the
    // 64-wide example it is 5 wide at x = 29.5, y = 69.
    m_dotFrame = QRectF((width - dot) * 0.5, m_iconFrame.bottom() + 5 * s, dot, dot);
    // The badge keeps to a corner of a small tile, so that the Finder and the Trash stay recognisable at sixty tiles:
    // at most a little under half the tile's side, but never smaller than a lock that can still be made out.
    const double tileSide = std::min(width, tileSize().height());
    // At scale 1 on a 64 × 64 tile: min(18, 26.88, 64) gives 18. At scale 0.3 on a 20-wide tile:
    // min(14, 8.4, 20) gives 8.4, so the tile-side cap wins.
    const double badge = std::min({std::max(18 * s, 14.0), std::max(0.42 * tileSide, minimumLegibleBadge), width});
    // The badge overhangs the icon's top-right corner but is kept inside the tile. In the 64-wide
    // example x = min(49.84, 46) = 46 and y = max(0.96, 0) = 0.96.
    m_lockBadgeFrame = QRectF(std::min(m_iconFrame.right() - 0.62 * badge, width - badge),
                              std::max(m_iconFrame.top() - 0.28 * badge, 0.0), badge, badge);
}

QColor BerthixDockAccessoryTileView::dotColor() const
{
    return dotColor(BerthixDockPaintContext::current());
}

QColor BerthixDockAccessoryTileView::dotColor(const BerthixDockPaintContext &context) const
{
    // A transparent colour tells paint() to skip the dot.
    if (!m_accessory.showsRunningIndicator())
        return Qt::transparent;
    const QZAtomicTokens &atom = context.design.atom();
    // The dot is the primary text colour, made as translucent as the surface's border opacity,
    // then resolved for the current appearance.
    return context.resolved(atom.text.color(QZTextTone::primary).withAlphaComponent(atom.surface.borderOpacity));
}

void BerthixDockAccessoryTileView::paint(QPainter &painter, const BerthixDockPaintContext &context) const
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // With no stack images the single main icon is drawn. Otherwise only the fanned files are
    // shown.
    if (m_stackImages.isEmpty()) {
        painter.drawImage(m_iconFrame, m_image);
    } else {
        // The first file lies on top, so the list is drawn from its end.
        for (qsizetype index = std::min(m_stackImages.size(), m_stackLayouts.size()) - 1; index >= 0; --index) {
            const BerthixDockStackArtworkLayout &layout = m_stackLayouts[index];
            painter.save();
            painter.translate(layout.frame.center());
            // Each image is turned about its own frame's centre. The layout's rotation is in
            // radians, and QPainter::rotate() takes degrees.
            painter.rotate(layout.rotation * 180 / std::numbers::pi);
            painter.translate(-layout.frame.center());
            painter.drawImage(layout.frame, m_stackImages[index]);
            painter.restore();
        }
    }
    const QColor dot = dotColor(context);
    if (dot.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(m_dotFrame);
    }
    // The lock badge is drawn only while the strip is edited, matching isShowingLockBadge().
    if (m_isEditing)
        BerthixDockSymbols::paintLockBadge(painter, m_lockBadgeFrame, context);
    painter.restore();
}

QString BerthixDockAccessoryTileView::toolTip(QPointF localPoint) const
{
    // The tooltip names the system-managed state only while editing, and only when the point is
    // over the badge. Anywhere else it is the item's name.
    if (m_isEditing && m_lockBadgeFrame.contains(localPoint))
        return BerthixL10n::text(BerthixL10n::Key::tileSystemManaged);
    return m_accessory.displayName();
}

QString BerthixDockAccessoryTileView::accessibleName() const
{
    return m_accessory.displayName();
}
