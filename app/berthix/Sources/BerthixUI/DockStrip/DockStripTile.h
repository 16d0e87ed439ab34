#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <CoreUI/Design/DesignTokens.h>
#include <CoreUI/Design/DynamicColor.h>

#include <memory>

class QKeyEvent;
class QMenu;
class QPainter;

// What a paint pass reads from the design: taken once per pass, so sixty tiles do not each rebuild the tokens.
struct BerthixDockPaintContext
{
    QZUIDesignTokens design;
    CorvaneCoreUI::Appearance appearance;
    // The fonts of the body and caption text styles.
    QFont bodyFont;
    QFont captionFont;

    // The design and appearance in force.
    static BerthixDockPaintContext current();
    QColor resolved(const CorvaneCoreUI::DynamicColor &color) const { return color.qzResolvedCGColor(appearance); }
};

// One item a host widget places, paints and forwards events to: an icon tile, an accessory tile or the divider.
// Tiles are not widgets, so a strip of sixty tiles is one widget; the host asks them to paint in its own paint
// pass and repaints when they say they changed.
class BerthixDockStripTile : public QObject
{
    Q_OBJECT

public:
    enum class Kind { icon, accessory, divider };

    virtual Kind kind() const = 0;

    // Where the host placed the tile, in its own coordinates.
    QRectF frame() const { return {m_origin, m_size}; }
    void setOrigin(QPointF origin);
    QSizeF tileSize() const { return m_size; }
    // Sets the size at once (a new tile).
    void setTileSize(QSizeF size);
    // Changes the size only when a side moved by more than a hundredth of a point.
    void updateTileSize(QSizeF size);

    // Paints in tile coordinates: the host translates the painter to the tile's origin.
    virtual void paint(QPainter &painter, const BerthixDockPaintContext &context) const = 0;

    // Anything the tile draws outside its frame (wiggle, pop, badges), so the host does not clip it.
    virtual QRectF paintBounds() const { return QRectF(QPointF(), m_size); }

    virtual QString toolTip(QPointF localPoint) const;
    // One accessibility element per tile: a button named after the item.
    virtual QString accessibleName() const = 0;

    // Events forwarded by the host, in tile coordinates and in the host window's; true when the tile handled them.
    // A pressed tile receives the moves and the release wherever the pointer goes.
    virtual bool mousePress(QPointF localPoint, QPointF windowPoint);
    virtual bool mouseDrag(QPointF localPoint, QPointF windowPoint);
    virtual bool mouseRelease(QPointF localPoint, QPointF windowPoint);
    virtual bool keyPress(QKeyEvent &event);
    // The press will never see its release (the host was hidden or left its window).
    virtual void cancelGesture() {}
    // The pointer entered the tile, or left it.
    virtual void hoverChanged(bool) {}
    // The menu of a right click on the tile; none lets the click go on as usual.
    virtual std::unique_ptr<QMenu> contextMenu();

Q_SIGNALS:
    // The tile's picture changed: the host repaints.
    void changed();

protected:
    // The size changed: lay the parts out again.
    virtual void layoutParts() {}

private:
    QPointF m_origin;
    QSizeF m_size;
};
