#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "DockStripTile.h"

// The thin vertical line between the applications and the trailing items, with the lock badge while editing.
class BerthixDockSectionDividerView final : public BerthixDockStripTile
{
    Q_OBJECT

public:
    explicit BerthixDockSectionDividerView(bool isEditing, QObject *parent = nullptr);

    Kind kind() const override { return Kind::divider; }

    void setEditing(bool isEditing);
    bool isShowingLockBadge() const { return m_isEditing; }
    QRectF separatorFrame() const { return m_separatorFrame; }
    QRectF lockBadgeFrame() const { return m_lockBadgeFrame; }

    void paint(QPainter &painter, const BerthixDockPaintContext &context) const override;
    QString toolTip(QPointF localPoint) const override;
    QString accessibleName() const override;

protected:
    void layoutParts() override;

private:
    bool m_isEditing;
    QRectF m_separatorFrame;
    QRectF m_lockBadgeFrame;
};

// The gap at the place where a dragged tile would land: outlined for a drop from outside, empty while a tile of the
// strip itself is being moved.
class BerthixDockDropPlaceholderView
{
public:
    bool isInternalReorder = false;

    void paint(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context) const;
};

// The translucent rounded slab behind the tiles, with a soft shadow and a drawn rim. Each field reacts only to a
// change past a thousandth. The slab is drawn once into a picture at the screen's density and reused until its size,
// shape, shadow or colours change, so a frame of the strip costs one copy.
class BerthixDockGlassBackgroundView
{
public:
    double geometryScale() const { return m_geometryScale; }
    void setGeometryScale(double scale);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool showsShadow() const { return m_showsShadow; }
    void setShowsShadow(bool showsShadow);

    // Shadow parameters as drawn: opacity, blur radius and vertical offset.
    double shadowOpacity() const { return m_showsShadow ? 0.18 : 0; }
    double shadowRadius() const { return m_showsShadow ? 18 * clampedScale() : 0; }
    double shadowOffset() const { return 6 * clampedScale(); }
    int pictureBuildCount() const { return m_pictureBuildCount; }

    void paint(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context);

private:
    double clampedScale() const { return std::max(m_geometryScale, 0.01); }
    struct PictureKey
    {
        QSizeF size;
        double cornerRadius = -1;
        double scale = -1;
        bool showsShadow = false;
        double devicePixelRatio = 0;
        QColor material;
        QColor fill;
        bool operator==(const PictureKey &) const = default;
    };

    void paintShadow(QPainter &painter, const QRectF &rect) const;
    void paintOverlay(QPainter &painter, const QRectF &rect, const QColor &material, const QColor &fill) const;

    double m_geometryScale = 1;
    double m_cornerRadius = 26;
    bool m_showsShadow = true;
    QImage m_picture;
    PictureKey m_pictureKey;
    int m_pictureBuildCount = 0;
};
