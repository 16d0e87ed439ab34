/*
 * Paints the rounded card behind presentations. A restyle hook re-resolves the colours, border and
 * shadow into a Look, pushes the shadow values into the surface's shadow effect and repaints.
 * paintEvent draws only the Look's fill and border; the shadow is drawn by the effect.
 */
#include "PresentationSurfaceView.h"

#include <QPainter>
#include <QPainterPath>

#include <CoreUI/Components/SurfaceShadowEffect.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>
#include <CoreUI/Style/RestyleHook.h>

QZPresentationSurfaceView::QZPresentationSurfaceView(QWidget *parent)
    : QWidget(parent)
{
    setGraphicsEffect(new QZSurfaceShadowEffect(this));
    // The hook also follows the display options, so increased contrast restyles the surface.
    QZUIDesign::onRestyle(this, [this] { applyAppearance(); });
}

void QZPresentationSurfaceView::applyAppearance()
{
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    const CorvaneCoreUI::Appearance appearance = CorvaneCoreUI::effectiveAppearance();
    const bool increasedContrast = QZDisplayOptions::shared().increaseContrast();
    // Elevation tokens supply the shadow; its opacity scales the colour's own alpha. For example,
    // alpha 0.5 with opacity 0.4 gives 0.2.
    const QZElevationStyle &elevation = surface.presentationElevation;
    QColor shadow = elevation.shadowColor.qzResolvedCGColor(appearance);
    shadow.setAlphaF(shadow.alphaF() * elevation.shadowOpacity);
    // Increased contrast swaps in the emphasized border width and makes the border fully opaque
    // instead of using the border opacity token.
    m_look = {
        .background = surface.elevatedBackground.qzResolvedCGColor(appearance),
        .borderWidth = increasedContrast ? surface.emphasizedBorderWidth : surface.borderWidth,
        .borderColor = surface.borderColor.withAlphaComponent(increasedContrast ? 1.0 : surface.borderOpacity)
                           .qzResolvedCGColor(appearance),
        .shadowColor = shadow,
        .shadowRadius = elevation.shadowRadius,
        .shadowOffset = QPointF(elevation.shadowOffset.width(), elevation.shadowOffset.height()),
        .cornerRadius = surface.modalCornerRadius,
    };
    // The cast relies on the shadow effect installed in the constructor still being the view's
    // graphics effect.
    static_cast<QZSurfaceShadowEffect *>(graphicsEffect())
        ->setShadow({m_look.shadowColor, m_look.shadowRadius, m_look.shadowOffset, m_look.cornerRadius});
    update();
}

void QZPresentationSurfaceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so insetting by half the border width keeps the border
    // inside the widget. For example, width 2 insets the path by 1.
    const qreal inset = m_look.borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_look.cornerRadius,
                        m_look.cornerRadius);
    painter.fillPath(path, m_look.background);
    // A zero border width skips the stroke, leaving only the fill.
    if (m_look.borderWidth > 0)
        painter.strokePath(path, QPen(m_look.borderColor, m_look.borderWidth));
}
