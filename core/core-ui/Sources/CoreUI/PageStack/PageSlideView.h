#pragma once

#include <QPointer>
#include <QWidget>

class QZRootSurfaceView;

namespace CorvaneCoreUI {

// A page's content arriving: over the content's place, the surface's colour and a picture of the content, drawn
// afresh every frame, fading in while it slides from an offset to rest. The live content stays in place underneath
// and takes focus and clicks, which the view lets through. The content is drawn as a picture rather than faded with
// a graphics effect because Qt draws no effect inside another: the kit's controls carry effects of their own (a
// disabled code box or surface is dimmed by one), and an effect over the page broke their painting.
class PageSlideView final : public QWidget
{
public:
    // Covers `content`, a view inside `surface`, showing the surface alone; the picture starts `offset` points to the
    // right (left when negative) of the content's place.
    PageSlideView(QZRootSurfaceView *surface, QWidget *content, qreal offset);

    // Slides the picture to rest and fades it in with the kit's easing, then deletes the view.
    void start(int milliseconds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showProgress(qreal progress);

    QZRootSurfaceView *m_surface;
    QPointer<QWidget> m_content;
    qreal m_offset;
    qreal m_progress = 0;
};

} // namespace CorvaneCoreUI
