/*
 * Paints the strip's non-icon pieces: the divider tile with its lock badge while editing, the
 * outlined drop placeholder, and the glass slab behind the tiles. The divider lays out its line
 * and badge from the tile size in layoutParts, then paints from those frames. The glass view
 * renders slab and shadow into one cached image, keyed by size, radius, scale, shadow flag, pixel
 * ratio and colours, and rebuilds it only when that key changes.
 */
#include "DockStripDecorations.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <cmath>

#include <BerthixUI/Localization/BerthixL10n.h>

#include "DockSymbols.h"

namespace {

// The shadow is drawn small and scaled up smoothly, which softens it like a blur at a fraction of the cost.
constexpr double shadowDownscale = 0.25;

} // namespace

BerthixDockSectionDividerView::BerthixDockSectionDividerView(bool isEditing, QObject *parent)
    : m_isEditing(isEditing)
{
    setParent(parent);
}

void BerthixDockSectionDividerView::setEditing(bool isEditing)
{
    // changed is emitted only on a real flip, so repeated calls with the same value notify nobody.
    if (isEditing == m_isEditing)
        return;
    m_isEditing = isEditing;
    Q_EMIT changed();
}

void BerthixDockSectionDividerView::layoutParts()
{
    const double width = tileSize().width();
    const double height = tileSize().height();
    const double lineWidth = QZUIDesign::current().atom().surface.separatorWidth;
    // The line is inset 5/38 of the tile height at top and bottom. A 76-high tile gets 10 at each
    // end and a 56-long line; a zero height gives a zero-length line, not a negative one.
    const double inset = height * 5 / 38;
    m_separatorFrame = QRectF(width / 2 - lineWidth / 2, inset, lineWidth, std::max(height - 2 * inset, 0.0));
    // The strips leave at least half the divider's width between it and each neighbour (a spacing of 5 or 6 points
    // beside its 10): a badge no wider than twice the divider stays clear of the tiles on either side, however far
    // the strip shrinks.
    const double side = std::min({std::max(width + 2, 10.0), 14.0, 2 * width});
    // The badge is centred horizontally and placed 8% of the height down; it is square, with side
    // as both width and height.
    m_lockBadgeFrame = QRectF((width - side) / 2, std::max(height * 0.08, 0.0), side, side);
}

void BerthixDockSectionDividerView::paint(QPainter &painter, const BerthixDockPaintContext &context) const
{
    // The line is a plain fill of its frame in the design's border colour; the badge is drawn over
    // it only while editing.
    painter.fillRect(m_separatorFrame, context.resolved(context.design.atom().surface.borderColor));
    if (m_isEditing)
        BerthixDockSymbols::paintLockBadge(painter, m_lockBadgeFrame, context);
}

QString BerthixDockSectionDividerView::toolTip(QPointF localPoint) const
{
    // Only the badge area answers, and only while editing; everywhere else the divider has no
    // tooltip.
    if (m_isEditing && m_lockBadgeFrame.contains(localPoint))
        return BerthixL10n::text(BerthixL10n::Key::tileSystemManaged);
    return {};
}

QString BerthixDockSectionDividerView::accessibleName() const
{
    // The accessible name is given whether or not the badge is currently shown.
    return BerthixL10n::text(BerthixL10n::Key::tileSystemManaged);
}

void BerthixDockDropPlaceholderView::paint(QPainter &painter, const QRectF &rect,
                                           const BerthixDockPaintContext &context) const
{
    // During a reorder inside the strip, the gap is left as empty space with no outline.
    if (isInternalReorder)
        return;
    const QZAtomicTokens &atom = context.design.atom();
    const double border = atom.surface.emphasizedBorderWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(context.resolved(atom.interaction.selectionIndicator), border));
    painter.setBrush(context.resolved(atom.interaction.selectionSurface));
    // The rect is inset by half the border, because a stroke is centred on its path. A 2-wide
    // border thus shrinks the rect by 1 on each side and stays inside the gap.
    painter.drawRoundedRect(rect.adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    painter.restore();
}

void BerthixDockGlassBackgroundView::setGeometryScale(double scale)
{
    // Changes of a thousandth or less are dropped, so tiny fluctuations in scale do not alter the
    // picture key and force a rebuild.
    if (std::abs(scale - m_geometryScale) > 0.001)
        m_geometryScale = scale;
}

void BerthixDockGlassBackgroundView::setCornerRadius(double radius)
{
    if (std::abs(radius - m_cornerRadius) > 0.001)
        m_cornerRadius = radius;
}

void BerthixDockGlassBackgroundView::setShowsShadow(bool showsShadow)
{
    // Unlike the numeric fields, the flag is stored on every call; an unchanged value still leaves
    // the key equal.
    m_showsShadow = showsShadow;
}

void BerthixDockGlassBackgroundView::paint(QPainter &painter, const QRectF &rect,
                                           const BerthixDockPaintContext &context)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QZAtomicTokens &atom = context.design.atom();
    // The platform's blur behind the slab: here a translucent elevated surface.
    QColor material = context.resolved(atom.surface.elevatedBackground);
    // The alpha is set after resolving, so the design's own opacity for these colours is replaced,
    // not multiplied.
    material.setAlphaF(0.78f);
    QColor fill = context.resolved(atom.surface.primaryBackground);
    fill.setAlphaF(0.18f);
    // Every input that changes the drawn pixels is part of the key. A change in any of them,
    // including the device's pixel ratio, rebuilds the picture on the next paint.
    const PictureKey key{
        rect.size(), m_cornerRadius, clampedScale(), m_showsShadow, painter.device()->devicePixelRatioF(), material,
        fill};
    // Room around the slab for the shadow's blur and offset.
    const double margin = 2 * shadowRadius() + shadowOffset();
    if (m_picture.isNull() || !(key == m_pictureKey)) {
        m_pictureKey = key;
        ++m_pictureBuildCount;
        const QSizeF pictureSize = rect.size() + QSizeF(2 * margin, 2 * margin);
        // The image is sized in device pixels and is at least 1×1, so a valid image exists even
        // when the size rounds to zero.
        m_picture = QImage((pictureSize * key.devicePixelRatio).toSize().expandedTo(QSize(1, 1)),
                           QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(key.devicePixelRatio);
        m_picture.fill(Qt::transparent);
        QPainter picturePainter(&m_picture);
        const QRectF slab(QPointF(margin, margin), rect.size());
        if (m_showsShadow)
            paintShadow(picturePainter, slab);
        paintOverlay(picturePainter, slab, material, fill);
    }
    // Drawn shifted back by the margin, so the slab lands exactly on rect and the shadow spills
    // around it.
    painter.drawImage(rect.topLeft() - QPointF(margin, margin), m_picture);
}

void BerthixDockGlassBackgroundView::paintShadow(QPainter &painter, const QRectF &rect) const
{
    const double blur = shadowRadius();
    // The padded area reaches two blur radii past the slab on every side, enough for the widest
    // layer, which spreads one radius out.
    const QSizeF padded = rect.size() + QSizeF(4 * blur, 4 * blur);
    // Drawn at a quarter size. Example: a 400×80 slab with blur 18 is padded to 472×152 and
    // rendered into a 118×38 image; each side is at least 1 pixel.
    QImage shadow(std::max(1, static_cast<int>(padded.width() * shadowDownscale)),
                  std::max(1, static_cast<int>(padded.height() * shadowDownscale)),
                  QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    QPainter shadowPainter(&shadow);
    shadowPainter.setRenderHint(QPainter::Antialiasing);
    shadowPainter.scale(shadowDownscale, shadowDownscale);
    shadowPainter.setPen(Qt::NoPen);
    // Concentric layers fade out over the blur radius.
    constexpr int layers = 6;
    // Layers run from the widest to the narrowest, each at 255/6 = 42 alpha. The outer ring is
    // covered once, and areas nearer the slab by more overlapping layers, so the shadow darkens
    // toward the slab.
    for (int layer = layers; layer >= 1; --layer) {
        const double spread = blur * layer / layers;
        shadowPainter.setBrush(QColor(0, 0, 0, 255 / layers));
        shadowPainter.drawRoundedRect(
            QRectF(2 * blur - spread, 2 * blur - spread, rect.width() + 2 * spread, rect.height() + 2 * spread),
            m_cornerRadius + spread, m_cornerRadius + spread);
    }
    shadowPainter.end();
    painter.save();
    painter.setOpacity(shadowOpacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched back over the full padded area and shifted down by the offset, so the smooth
    // upscale blurs the low-resolution edges.
    painter.drawImage(QRectF(rect.x() - 2 * blur, rect.y() - 2 * blur + shadowOffset(), rect.width() + 4 * blur,
                             rect.height() + 4 * blur),
                      shadow);
    painter.restore();
}

void BerthixDockGlassBackgroundView::paintOverlay(QPainter &painter, const QRectF &rect, const QColor &material,
                                                  const QColor &fill) const
{
    // g scales every rim width and inset, so the rim keeps its proportions as the strip shrinks.
    const double g = clampedScale();
    const double r = m_cornerRadius;
    // The half-g inset keeps the outer stroke, 0.8·g wide and centred on the path, inside the
    // slab's rectangle.
    const QRectF outer = rect.adjusted(g * 0.5, g * 0.5, -g * 0.5, -g * 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath slab;
    slab.addRoundedRect(outer, r, r);
    // The material and then the faint fill both cover the whole slab. Three rims follow: a light
    // outer edge, a dark line one g in, and a lighter one 1.5·g in. Their radii shrink with the
    // inset to stay concentric and never go below zero.
    painter.fillPath(slab, material);
    painter.fillPath(slab, fill);
    painter.strokePath(slab, QPen(QColor(255, 255, 255, 128), 0.8 * g));
    QPainterPath inner;
    inner.addRoundedRect(outer.adjusted(g, g, -g, -g), std::max(r - g, 0.0), std::max(r - g, 0.0));
    painter.strokePath(inner, QPen(QColor(0, 0, 0, 31), 0.8 * g));
    QPainterPath innermost;
    innermost.addRoundedRect(outer.adjusted(1.5 * g, 1.5 * g, -1.5 * g, -1.5 * g), std::max(r - 2 * g, 0.0),
                             std::max(r - 2 * g, 0.0));
    painter.strokePath(innermost, QPen(QColor(255, 255, 255, 41), g));
    painter.restore();
}
