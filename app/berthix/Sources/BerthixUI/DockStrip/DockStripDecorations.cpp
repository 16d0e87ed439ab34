#include "DockStripDecorations.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <cmath>

#include "../DockEditorTexts.h"
#include "DockSymbols.h"

namespace {

QColor resolved(const CorvaneCoreUI::DynamicColor &color)
{
    return color.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
}

QColor secondaryTextColor()
{
    return resolved(QZUIDesign::current().atom().text.style(QZTextRole::body, QZTextTone::secondary).color);
}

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
    const double inset = height * 5 / 38;
    m_separatorFrame = QRectF(width / 2 - lineWidth / 2, inset, lineWidth, std::max(height - 2 * inset, 0.0));
    const double side = std::min(std::max(width + 2, 10.0), 14.0);
    m_lockBadgeFrame = QRectF((width - side) / 2, std::max(height * 0.08, 0.0), side, side);
}

void BerthixDockSectionDividerView::paint(QPainter &painter) const
{
    painter.fillRect(m_separatorFrame, resolved(QZUIDesign::current().atom().surface.borderColor));
    if (m_isEditing)
        BerthixDockSymbols::paint(painter, u"lock.fill", m_lockBadgeFrame, secondaryTextColor());
}

QString BerthixDockSectionDividerView::toolTip(QPointF localPoint) const
{
    if (m_isEditing && m_lockBadgeFrame.contains(localPoint))
        return BerthixUI::dockEditorText(QStringLiteral("tile.system_managed"));
    return {};
}

QString BerthixDockSectionDividerView::accessibleName() const
{
    return BerthixUI::dockEditorText(QStringLiteral("tile.system_managed"));
}

void BerthixDockDropPlaceholderView::paint(QPainter &painter, const QRectF &rect) const
{
    if (isInternalReorder)
        return;
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const double border = atom.surface.emphasizedBorderWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(resolved(atom.interaction.selectionIndicator), border));
    painter.setBrush(resolved(atom.interaction.selectionSurface));
    painter.drawRoundedRect(rect.adjusted(border / 2, border / 2, -border / 2, -border / 2), 10, 10);
    painter.restore();
}

void BerthixDockGlassBackgroundView::setGeometryScale(double scale)
{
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
    m_showsShadow = showsShadow;
}

void BerthixDockGlassBackgroundView::paint(QPainter &painter, const QRectF &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (m_showsShadow)
        paintShadow(painter, rect);
    paintOverlay(painter, rect);
}

void BerthixDockGlassBackgroundView::paintShadow(QPainter &painter, const QRectF &rect)
{
    const double blur = shadowRadius();
    if (m_shadow.isNull() || m_shadowSize != rect.size() || std::abs(m_shadowCornerRadius - m_cornerRadius) > 0.001
        || std::abs(m_shadowScale - clampedScale()) > 0.001) {
        m_shadowSize = rect.size();
        m_shadowCornerRadius = m_cornerRadius;
        m_shadowScale = clampedScale();
        ++m_shadowBuildCount;
        const QSizeF padded = rect.size() + QSizeF(4 * blur, 4 * blur);
        m_shadow = QImage(std::max(1, static_cast<int>(padded.width() * shadowDownscale)),
                          std::max(1, static_cast<int>(padded.height() * shadowDownscale)),
                          QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::transparent);
        QPainter shadowPainter(&m_shadow);
        shadowPainter.setRenderHint(QPainter::Antialiasing);
        shadowPainter.scale(shadowDownscale, shadowDownscale);
        shadowPainter.setPen(Qt::NoPen);
        // Concentric layers fade out over the blur radius.
        constexpr int layers = 6;
        for (int layer = layers; layer >= 1; --layer) {
            const double spread = blur * layer / layers;
            shadowPainter.setBrush(QColor(0, 0, 0, 255 / layers));
            const QRectF body(2 * blur - spread, 2 * blur - spread, rect.width() + 2 * spread,
                              rect.height() + 2 * spread);
            shadowPainter.drawRoundedRect(body, m_cornerRadius + spread, m_cornerRadius + spread);
        }
    }
    painter.save();
    painter.setOpacity(painter.opacity() * shadowOpacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(rect.x() - 2 * blur, rect.y() - 2 * blur + shadowOffset(), rect.width() + 4 * blur,
                        rect.height() + 4 * blur);
    painter.drawImage(target, m_shadow);
    painter.restore();
}

void BerthixDockGlassBackgroundView::paintOverlay(QPainter &painter, const QRectF &rect) const
{
    const QZAtomicTokens atom = QZUIDesign::current().atom();
    const double g = clampedScale();
    const double r = m_cornerRadius;
    const QRectF outer = rect.adjusted(g * 0.5, g * 0.5, -g * 0.5, -g * 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The blur the platform draws behind the slab: here a translucent elevated surface.
    QColor material = resolved(atom.surface.elevatedBackground);
    material.setAlphaF(0.78f);
    QPainterPath slab;
    slab.addRoundedRect(outer, r, r);
    painter.fillPath(slab, material);
    QColor fill = resolved(atom.surface.primaryBackground);
    fill.setAlphaF(0.18f);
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
