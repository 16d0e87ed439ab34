#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <optional>
#include <stop_token>

#include <BerthixDomain/DockPreviewAccessory.h>
#include <PlatformAsync/TaskHandle.h>

#include "DockImageProvider.h"
#include "DockStripLayout.h"
#include "DockStripTile.h"

// The tile of one of the Dock's own items: the Finder, a folder or file, the Trash. A folder shown as a stack fans
// up to three of its files over the tile. The Dock manages these items, so while the strip is edited they carry a
// lock badge. A tile is made for one accessory; another accessory needs another tile.
class BerthixDockAccessoryTileView final : public BerthixDockStripTile
{
    Q_OBJECT

public:
    BerthixDockAccessoryTileView(BerthixDockPreviewAccessory accessory, double scale, bool isEditing,
                                 BerthixDockImageProvider imageProvider, QObject *parent = nullptr);
    ~BerthixDockAccessoryTileView() override;

    Kind kind() const override { return Kind::accessory; }

    const BerthixDockPreviewAccessory &accessory() const { return m_accessory; }
    double scale() const { return m_scale; }
    // Lays the tile out again; nothing is reloaded.
    void setScale(double scale);
    void setEditing(bool isEditing);

    bool isShowingLockBadge() const { return m_isEditing; }
    bool isShowingMainIcon() const { return m_stackImages.isEmpty(); }
    // Files whose icons may be fanned over the tile; fixed at creation.
    const QList<BerthixDockStackPreviewItem> &stackPreviewItems() const { return m_stackPreviewItems; }
    qsizetype stackArtworkItemCount() const { return m_stackImages.size(); }
    const QImage &image() const { return m_image; }
    const QList<QImage> &stackImages() const { return m_stackImages; }
    QRectF iconFrame() const { return m_iconFrame; }
    QRectF dotFrame() const { return m_dotFrame; }
    QRectF lockBadgeFrame() const { return m_lockBadgeFrame; }
    const QList<BerthixDockStackArtworkLayout> &stackLayouts() const { return m_stackLayouts; }
    // Transparent when the item shows no running indicator.
    QColor dotColor() const;

    void paint(QPainter &painter, const BerthixDockPaintContext &context) const override;
    QString toolTip(QPointF localPoint) const override;
    QString accessibleName() const override;

protected:
    void layoutParts() override;

private:
    QColor dotColor(const BerthixDockPaintContext &context) const;
    void loadWithoutProvider();
    void applyIcons(std::optional<QImage> icon, const QList<std::optional<QImage>> &stackImages);

    static QCoro::Task<void> loadThroughProvider(QPointer<BerthixDockAccessoryTileView> tile,
                                                 BerthixDockImageProvider provider, BerthixDockApp iconRecord,
                                                 QList<BerthixDockApp> stackRecords, std::stop_token token);
    static QCoro::Task<void> loadIconFile(QPointer<BerthixDockAccessoryTileView> tile, QString iconPath,
                                          QList<std::optional<QImage>> stackImages, std::stop_token token);

    BerthixDockPreviewAccessory m_accessory;
    double m_scale;
    bool m_isEditing;
    QList<BerthixDockStackPreviewItem> m_stackPreviewItems;
    QImage m_image;
    QList<QImage> m_stackImages;
    std::optional<PlatformAsync::TaskHandle<void>> m_imageTask;
    QRectF m_iconFrame;
    QRectF m_dotFrame;
    QRectF m_lockBadgeFrame;
    QList<BerthixDockStackArtworkLayout> m_stackLayouts;
};
