/*
 * Draws an icon tile from the frames that the tile view lays out. paint applies the tile's fade
 * opacity and wiggle rotation, then draws either the spacer outline or the icon with its running
 * dot, then the labels, and finally the action, remove or lock badge on top. The pop and gesture
 * scales multiply about a centre. The scaled image and the label layouts are cached in mutable
 * members, so repaints at an unchanged size do not redo that work.
 */
#include "IconItemTileView.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>

#include <algorithm>
#include <numbers>

#include "DockStripLayout.h"
#include "DockSymbols.h"

namespace {

constexpr double spacerLineWidth = 1.4;

double dockFontSize(double scale)
{
    // 11 times the scale clamped to 0.45–1, but never below 9: a scale of 0.5 gives 5.5 and so 9,
    // 0.9 gives 9.9, and 1 gives 11.
    return std::max(11 * std::clamp(scale, 0.45, 1.0), 9.0);
}

// Scales about a point, as a layer scales about its centre.
void scaleAbout(QPainter &painter, QPointF centre, double factor)
{
    // Moving the centre to the origin, scaling, and moving back keeps the centre fixed.
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
}

} // namespace

void BerthixIconItemTileView::paint(QPainter &painter, const BerthixDockPaintContext &context) const
{
    // A fully faded tile, as at the end of a removal, draws nothing.
    if (m_opacity <= 0)
        return;
    painter.save();
    // Multiplying keeps any opacity already set on the painter.
    painter.setOpacity(painter.opacity() * m_opacity);
    const QPointF centre = QRectF(QPointF(), tileSize()).center();
    if (m_rotation != 0) {
        painter.translate(centre);
        // m_rotation holds radians (the wiggle's −0.025 is about −1.4°) and QPainter::rotate takes
        // degrees.
        painter.rotate(m_rotation * 180 / std::numbers::pi);
        painter.translate(-centre);
    }
    if (isSpacer()) {
        // For a spacer the scale stays on the painter until restore, so its labels and badges
        // scale with it. An icon is scaled only inside paintIcon.
        if (m_popScale * m_gestureScale != 1)
            scaleAbout(painter, centre, m_popScale * m_gestureScale);
        paintSpacerBody(painter, context);
    } else {
        paintIcon(painter, context);
    }
    paintLabels(painter, context);
    paintControls(painter, context);
    painter.restore();
}

void BerthixIconItemTileView::paintSpacerBody(QPainter &painter, const BerthixDockPaintContext &context) const
{
    // The dashed outline shows only in the app grid or in edit mode, and only for a separator
    // item.
    const bool drawn = m_configuration.presentation.context == BerthixItemDisplayContext::appGrid
                       || m_configuration.presentation.mode == BerthixItemDisplayMode::edit;
    const std::optional<BerthixDockSeparatorItem> separator = m_configuration.presentation.item.separator();
    if (!drawn || !separator)
        return;
    const QZUIDesignTokens &design = context.design;
    QRectF body = BerthixDockPlaceholderBodyLayoutPolicy::frame(*separator, m_configuration.presentation.context,
                                                                QRectF(QPointF(), tileSize()), m_configuration.scale,
                                                                m_configuration.iconBaseSize);
    // The inset of half the 1.4 line width keeps the stroke inside the frame. A body narrower than
    // 1.4 shrinks to zero width instead of inverting.
    const double dx = std::min(body.width() / 2, 0.7);
    const double dy = std::min(body.height() / 2, 0.7);
    body.adjust(dx, dy, -dx, -dy);
    QColor color = context.resolved(design.atom().text.color(QZTextTone::secondary));
    // The secondary text colour is dimmed by the design's disabled opacity.
    color.setAlphaF(static_cast<float>(color.alphaF() * design.atom().interaction.disabledOpacity));
    QPen pen(color, spacerLineWidth);
    // Qt measures dashes in pen widths: 6 points on and 4 off.
    pen.setDashPattern({6 / spacerLineWidth, 4 / spacerLineWidth});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 5, 5);
    painter.restore();
}

void BerthixIconItemTileView::paintIcon(QPainter &painter, const BerthixDockPaintContext &context) const
{
    const QZUIDesignTokens &design = context.design;
    const CorvaneCoreUI::Appearance appearance = context.appearance;
    const bool grid = m_configuration.presentation.context == BerthixItemDisplayContext::appGrid;

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales about the icon frame's centre, so the labels and the dot keep their place and size.
    if (m_popScale * m_gestureScale != 1)
        scaleAbout(painter, m_iconFrame.center(), m_popScale * m_gestureScale);
    // iconAlpha dims the icon during a drag session, when excluded, or when already in the Dock.
    painter.setOpacity(painter.opacity() * iconAlpha());
    if (!m_image.isNull()) {
        // Fits with the aspect ratio kept: a 128×64 image in a 48×48 frame becomes 48×24.
        const QSizeF fitted = QSizeF(m_image.size()).scaled(m_iconFrame.size(), Qt::KeepAspectRatio);
        const double devicePixelRatio = painter.device()->devicePixelRatioF();
        // The target in device pixels, at least 1×1: 48×24 at ratio 2 is 96×48.
        const QSize pixels = (fitted * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
        const QRectF target(m_iconFrame.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
        // An image already at the target pixel size is drawn as it is, and the scaled copy is
        // released.
        if (m_image.size() == pixels) {
            m_scaledImage = QImage();
            painter.drawImage(target, m_image);
        } else {
            // The scaled copy is rebuilt only when the pixel size or the source image (its
            // cacheKey) changes; otherwise repaints reuse it.
            if (m_scaledImage.size() != pixels || m_scaledSourceKey != m_image.cacheKey()) {
                m_scaledImage = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaledSourceKey = m_image.cacheKey();
            }
            painter.drawImage(target, m_scaledImage);
        }
    }
    painter.restore();

    if (m_showsDot && m_isRunning) {
        // In the grid the dot takes the accent colour; in the Dock it takes the primary text
        // colour at the surface border opacity.
        const QColor dot = grid ? design.atom().interaction.accent.qzResolvedCGColor(appearance)
                                : design.atom()
                                      .text.color(QZTextTone::primary)
                                      .withAlphaComponent(design.atom().surface.borderOpacity)
                                      .qzResolvedCGColor(appearance);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(m_dotFrame);
        painter.restore();
    }
}

void BerthixIconItemTileView::paintLabels(QPainter &painter, const BerthixDockPaintContext &context) const
{
    const QZUIDesignTokens &design = context.design;
    const bool grid = m_configuration.presentation.context == BerthixItemDisplayContext::appGrid;
    // A title needs the name label capability, the host's showsLabel and a non-empty frame; a Dock
    // tile without a label has an empty frame.
    if (isShowingTitle() && !m_titleFrame.isEmpty()) {
        QFont font = context.bodyFont;
        if (!grid)
            font.setPixelSize(std::max(1, qRound(dockFontSize(m_configuration.scale))));
        paintLabel(painter, m_titleLayout, accessibleName(), font, m_titleFrame,
                   context.resolved(design.atom().text.color(QZTextTone::primary)));
    }
    // m_showsSubtitle is decided in layoutFrames; in the Dock it is set only when the whole line
    // fits.
    if (m_showsSubtitle && !m_subtitle.isEmpty())
        paintLabel(painter, m_subtitleLayout, m_subtitle, context.captionFont, m_subtitleFrame,
                   context.resolved(design.atom().text.color(QZTextTone::secondary)));
}

void BerthixIconItemTileView::paintLabel(QPainter &painter, LabelLayout &cache, const QString &text, const QFont &font,
                                         const QRectF &frame, const QColor &color)
{
    // The cached layout is keyed on text, font and frame width; a change in any of them lays it
    // out again.
    if (cache.text != text || cache.font != font || cache.width != frame.width()) {
        cache.text = text;
        cache.font = font;
        cache.width = frame.width();
        // Most names fit: laid out once, and only a name that does not fit is cut and laid out again.
        cache.layout = QStaticText(text);
        cache.layout.setTextFormat(Qt::PlainText);
        cache.layout.prepare(QTransform(), font);
        if (cache.layout.size().width() > frame.width()) {
            cache.layout.setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, frame.width()));
            cache.layout.prepare(QTransform(), font);
        }
    }
    const QSizeF size = cache.layout.size();
    painter.setFont(font);
    painter.setPen(color);
    // Centres the laid-out text in the frame both ways.
    painter.drawStaticText(QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2),
                           cache.layout);
}

void BerthixIconItemTileView::paintControls(QPainter &painter, const BerthixDockPaintContext &context) const
{
    const bool grid = m_configuration.presentation.context == BerthixItemDisplayContext::appGrid;
    const ActionVariant variant = actionVariant();
    // The action badge shows for every variant in the grid, but in the Dock only as a pin.
    const bool actionShown = grid || variant == ActionVariant::pin;
    const bool actionOpaque = m_capabilities.contains(BerthixItemCapabilities::addBadge)
                              || m_capabilities.contains(BerthixItemCapabilities::dimWhenInDock);
    if (actionShown && actionOpaque) {
        // Indexed by the variant's integer value, so the order pin, checkmark, plus must match the
        // declaration order of ActionVariant.
        static const QString symbols[] = {QStringLiteral("pin.circle.fill"), QStringLiteral("checkmark.circle.fill"),
                                          QStringLiteral("plus.circle.fill")};
        painter.save();
        // Only the pop scale applies to the badge; the gesture scale is left out.
        if (m_popScale != 1)
            scaleAbout(painter, m_controlFrame.center(), m_popScale);
        BerthixDockSymbols::paint(painter, symbols[static_cast<int>(variant)], m_controlFrame, actionTint(context));
        painter.restore();
    }
    // The remove and lock badges are drawn only outside the grid and share the control frame.
    if (isShowingRemoveButton() && !grid)
        BerthixDockSymbols::paintRemoveBadge(painter, m_controlFrame, context);
    // As large as the remove badge it stands in for.
    if (isShowingLockBadge() && !grid)
        BerthixDockSymbols::paintLockBadge(painter, m_controlFrame, context);
}
