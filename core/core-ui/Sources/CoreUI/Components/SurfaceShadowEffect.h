#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>

// The drop shadow of a card whose shape is its rounded rectangle: made from that shape, blurred once for each size,
// pixel ratio and look, and drawn under the card, which paints as it always does. Qt's drop shadow renders the widget
// into a picture and blurs it again at every paint, and a card floats over views that repaint often (a toast over the
// grid while a search is typed).
class QZSurfaceShadowEffect final : public QGraphicsEffect
{
public:
    struct Shadow
    {
        QColor color;
        qreal blurRadius = 0;
        QPointF offset;
        qreal cornerRadius = 0;
        bool operator==(const Shadow &) const = default;
    };

    explicit QZSurfaceShadowEffect(QObject *parent = nullptr);

    const Shadow &shadow() const { return m_shadow; }
    void setShadow(const Shadow &shadow);
    QRectF boundingRectFor(const QRectF &rect) const override;

    // How many times the shadow was made anew, for tests.
    int renderCount() const { return m_renderCount; }

protected:
    void draw(QPainter *painter) override;

private:
    qreal padding() const;
    const QImage &shadowImage(const QSizeF &size, qreal devicePixelRatio);

    Shadow m_shadow;
    QImage m_image;
    QSizeF m_imageSize;
    int m_renderCount = 0;
};
