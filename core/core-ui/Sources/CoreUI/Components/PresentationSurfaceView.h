#pragma once

#include <QWidget>

// The elevated rounded card behind overlays and toasts: the elevated background, a border that thickens and turns
// opaque while increased contrast is asked for, and the design's raised shadow. The shadow is a graphics effect, the
// view's only one, so fades belong on a parent.
class QZPresentationSurfaceView final : public QWidget
{
public:
    explicit QZPresentationSurfaceView(QWidget *parent = nullptr);

    // What the surface paints now, resolved for the appearance and the display options.
    struct Look
    {
        QColor background;
        qreal borderWidth = 0;
        QColor borderColor;
        QColor shadowColor;
        qreal shadowRadius = 0;
        QPointF shadowOffset;
        qreal cornerRadius = 0;
        bool operator==(const Look &) const = default;
    };
    Look look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyAppearance();

    Look m_look;
};
