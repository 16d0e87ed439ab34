/*
 * Draws the Dock's small symbols by name (a cross, a plus, a checkmark, a pin, a lock and two
 * chevrons) as vector paths inside the largest square that fits a given rectangle. paint renders
 * each name once per pixel size and colour into a pixmap held in Qt's pixmap cache, then scales
 * that pixmap into place. paintLockBadge draws its bordered disc directly and gets its glyph
 * through paint, so the glyph shares the cache. paintRemoveBadge draws its disc and cross directly
 * on every call. A name draw does not know still gets a cached pixmap, which stays transparent.
 */
#include "DockSymbols.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <cmath>

#include "DockStripTile.h"

namespace {

// The square is centred on the rectangle; for example, a 40 by 20 rectangle at the origin gives a
// side of 20 at (10, 0).
QRectF square(const QRectF &rect)
{
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// A filled disc with the glyph cut out of it, as the filled circle symbols are drawn.
void circleWithCutOut(QPainter &painter, const QRectF &box, const QColor &color, const QPainterPath &glyph,
                      double strokeWidth)
{
    QPainterPath disc;
    disc.addEllipse(box);
    // The glyph's lines become an outline of strokeWidth with round ends, and that outline is
    // subtracted from the disc, so the cut shows whatever lies beneath rather than a second
    // colour.
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.fillPath(disc.subtracted(stroker.createStroke(glyph)), color);
}

void strokeGlyph(QPainter &painter, const QPainterPath &glyph, const QColor &color, double width)
{
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyph);
}

} // namespace

namespace {

void draw(QPainter &painter, QStringView symbolName, const QRectF &rect, const QColor &color)
{
    const QRectF box = square(rect);
    const double side = box.width();
    if (side <= 0)
        return;
    // Glyph points are given as fractions of the side; with a side of 20 at the origin, at(0.35,
    // 0.35) is (7, 7).
    const auto at = [&box, side](double x, double y) { return QPointF(box.x() + x * side, box.y() + y * side); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath glyph;
    if (symbolName == u"xmark.circle.fill") {
        glyph.moveTo(at(0.35, 0.35));
        glyph.lineTo(at(0.65, 0.65));
        glyph.moveTo(at(0.65, 0.35));
        glyph.lineTo(at(0.35, 0.65));
        circleWithCutOut(painter, box, color, glyph, side * 0.1);
    } else if (symbolName == u"plus.circle.fill" || symbolName == u"plus.circle") {
        glyph.moveTo(at(0.5, 0.3));
        glyph.lineTo(at(0.5, 0.7));
        glyph.moveTo(at(0.3, 0.5));
        glyph.lineTo(at(0.7, 0.5));
        // The outline variant adds a ring inset by 6% of the side, so that the 8% stroke (4% on
        // each side of the path) stays inside the square.
        if (symbolName == u"plus.circle") {
            glyph.addEllipse(box.adjusted(side * 0.06, side * 0.06, -side * 0.06, -side * 0.06));
            strokeGlyph(painter, glyph, color, side * 0.08);
        } else {
            circleWithCutOut(painter, box, color, glyph, side * 0.1);
        }
    } else if (symbolName == u"checkmark.circle.fill") {
        glyph.moveTo(at(0.3, 0.52));
        glyph.lineTo(at(0.45, 0.66));
        glyph.lineTo(at(0.7, 0.36));
        circleWithCutOut(painter, box, color, glyph, side * 0.1);
    } else if (symbolName == u"pin.circle.fill") {
        glyph.moveTo(at(0.5, 0.56));
        glyph.lineTo(at(0.5, 0.76));
        glyph.addEllipse(QRectF(at(0.38, 0.26), at(0.62, 0.5)));
        circleWithCutOut(painter, box, color, glyph, side * 0.09);
    } else if (symbolName == u"lock.fill") {
        QPainterPath shackle;
        shackle.moveTo(at(0.32, 0.5));
        shackle.lineTo(at(0.32, 0.32));
        // The arc starts at the left and sweeps clockwise over the top to the right side, peaking
        // at 0.14; the shackle's legs then run down to 0.5.
        shackle.arcTo(QRectF(at(0.32, 0.14), at(0.68, 0.5)), 180, -180);
        shackle.lineTo(at(0.68, 0.5));
        strokeGlyph(painter, shackle, color, side * 0.1);
        QPainterPath body;
        // The body starts at 0.46, overlapping the legs' ends at 0.5 so that no gap shows between
        // shackle and body.
        body.addRoundedRect(QRectF(at(0.22, 0.46), at(0.78, 0.88)), side * 0.08, side * 0.08);
        painter.fillPath(body, color);
    } else if (symbolName == u"chevron.left" || symbolName == u"chevron.right") {
        // The left chevron mirrors the right one about the centre: its point sits at 0.38 instead
        // of 0.62.
        const bool left = symbolName == u"chevron.left";
        glyph.moveTo(at(left ? 0.6 : 0.4, 0.25));
        glyph.lineTo(at(left ? 0.38 : 0.62, 0.5));
        glyph.lineTo(at(left ? 0.6 : 0.4, 0.75));
        strokeGlyph(painter, glyph, color, side * 0.11);
    }
    painter.restore();
}

} // namespace

// Drawn once per name, size and colour into Qt's pixmap cache: the shapes are cut with path operations, which a strip
// of sixty tiles cannot afford on every frame.
void BerthixDockSymbols::paint(QPainter &painter, QStringView symbolName, const QRectF &rect, const QColor &color)
{
    const QRectF box = square(rect);
    if (box.width() <= 0)
        return;
    // The pixmap is sized in device pixels; a 16-unit box at a ratio of 2 gives 32 pixels. Without
    // a paint device the ratio is taken as 1.
    const double devicePixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = std::max(1, static_cast<int>(std::ceil(box.width() * devicePixelRatio)));
    // The colour is part of the key, as eight hex digits of its RGBA value, so each size and
    // colour of a name gets its own entry.
    const QString key =
        QStringLiteral("berthix-dock-symbol:%1:%2:%3").arg(symbolName).arg(pixels).arg(color.rgba(), 8, 16);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter symbolPainter(&pixmap);
        draw(symbolPainter, symbolName, QRectF(0, 0, pixels, pixels), color);
        // The painter must end before the pixmap is inserted, so that the cached copy holds the
        // finished drawing.
        symbolPainter.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Rounding the size up with ceil can leave the pixmap slightly larger than the box; smooth
    // scaling absorbs the difference.
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

void BerthixDockSymbols::paintLockBadge(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context)
{
    const QZUIDesignTokens &design = context.design;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(context.resolved(design.atom().surface.borderColor), design.atom().surface.borderWidth));
    painter.setBrush(context.resolved(design.atom().surface.elevatedBackground));
    // The border stroke is centred on the ellipse's edge, so insetting by half its width keeps the
    // whole stroke inside rect.
    const double inset = design.atom().surface.borderWidth / 2;
    painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
    // The glyph is inset by 10% of the width on every side; a 20-wide badge leaves a 16-wide lock.
    const double glyphInset = rect.width() * 0.1;
    paint(painter, u"lock.fill", rect.adjusted(glyphInset, glyphInset, -glyphInset, -glyphInset),
          context.resolved(design.atom().text.color(QZTextTone::secondary)));
}

// The cross is laid on the disc in white instead of cut out of it: cut out, it let the dimmed icon under the badge
// show through, a dark cross on red that read as a blot. White stands 3:1 clear of the red in both appearances.
void BerthixDockSymbols::paintRemoveBadge(QPainter &painter, const QRectF &rect, const BerthixDockPaintContext &context)
{
    const QRectF box = square(rect);
    const double side = box.width();
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(context.resolved(context.design.atom().interaction.destructive));
    painter.drawEllipse(box);
    const auto at = [&box, side](double x, double y) { return QPointF(box.x() + x * side, box.y() + y * side); };
    QPainterPath cross;
    cross.moveTo(at(0.33, 0.33));
    cross.lineTo(at(0.67, 0.67));
    cross.moveTo(at(0.67, 0.33));
    cross.lineTo(at(0.33, 0.67));
    strokeGlyph(painter, cross, Qt::white, side * 0.12);
    painter.restore();
}
