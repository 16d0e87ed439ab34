/*
 * Paints the dock editor's stage. The stage is a rounded rectangle filled with the design's
 * primary background, overlaid with the wallpaper, and outlined. The wallpaper is scaled to cover
 * the widget and clipped to the rounded shape. Colours, corner radius and border width are read
 * from the current design tokens on each paint. The border's opacity and width follow the shared
 * display options' increase-contrast setting. The widget repaints when those options change, when
 * its palette changes, or when a new wallpaper is set.
 */
#include "DockStageView.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/DisplayOptions.h>

// Starts with the picture bundled as a Qt resource until `setWallpaper` replaces it.
BerthixDockStageView::BerthixDockStageView(QWidget *parent)
    : QWidget(parent)
    , m_wallpaper(QStringLiteral(":/BerthixUI/BerthixDockStageBackground.png"))
{
    // The same name also serves as the accessible name.
    setObjectName(QStringLiteral("Berthix.DockEditor.Stage"));
    setAccessibleName(objectName());
    // Any change of the contrast setting shows at once.
    connect(&QZDisplayOptions::shared(), &QZDisplayOptions::changed, this, qOverload<>(&QWidget::update));
}

void BerthixDockStageView::setWallpaper(QImage wallpaper)
{
    m_wallpaper = std::move(wallpaper);
    // `update` only schedules a repaint, so several changes in a row are drawn once.
    QWidget::update();
}

QColor BerthixDockStageView::borderColor() const
{
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    // Under increased contrast the border is fully opaque, whatever the token's opacity.
    const double alpha = QZDisplayOptions::shared().increaseContrast() ? 1.0 : surface.borderOpacity;
    return surface.borderColor.withAlphaComponent(alpha).qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
}

double BerthixDockStageView::borderWidth() const
{
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    return QZDisplayOptions::shared().increaseContrast() ? surface.emphasizedBorderWidth : surface.borderWidth;
}

void BerthixDockStageView::paintEvent(QPaintEvent *)
{
    // The tokens are read afresh on every paint, so a change of design shows at the next repaint.
    const QZAtomicTokens::Surface surface = QZUIDesign::current().atom().surface;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double border = borderWidth();
    // Inset by half the border, because a stroke is centred on its path. With a border of 2, each
    // side moves in by 1, which keeps the whole line inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, surface.cardCornerRadius, surface.cardCornerRadius);
    painter.fillPath(shape, surface.primaryBackground.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance()));
    if (!m_wallpaper.isNull()) {
        // `save` and `restore` keep the clip to the image, so the border stroke after it is not
        // clipped.
        painter.save();
        painter.setClipPath(shape);
        // Filled to the bounds, the overflow centred and cut off.
        const QSizeF filled = QSizeF(m_wallpaper.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        // The image is placed against the whole widget, not the inset shape. For example, a
        // 1600×900 picture in an 800×600 widget scales to about 1067×600 and is drawn at x ≈ -133,
        // so it is centred horizontally.
        painter.drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled),
                          m_wallpaper);
        painter.restore();
    }
    // Stroked last, so the border lies over the picture's edge.
    painter.strokePath(shape, QPen(borderColor(), border));
}

void BerthixDockStageView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are resolved against the effective appearance, so a palette change has to repaint.
    if (event->type() == QEvent::PaletteChange)
        QWidget::update();
}
