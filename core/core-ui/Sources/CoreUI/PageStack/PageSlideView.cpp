/*
 * Draws a fading, sliding picture of a page's content over the content's live position while the
 * page arrives. The constructor places the view at progress 0. start then drives progress from 0
 * to 1 with an animation that deletes the view when it finishes. Every step re-aligns the view
 * with the content and repaints it.
 */
#include "PageSlideView.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <CoreUI/Components/RootSurfaceView.h>

namespace CorvaneCoreUI {

PageSlideView::PageSlideView(QZRootSurfaceView *surface, QWidget *content, qreal offset)
    : QWidget(surface)
    , m_surface(surface)
    , m_content(content)
    , m_offset(offset)
{
    setObjectName(QStringLiteral("CorePageStackSlide"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Filled edge to edge: the live content under it needs no painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Progress 0 places the view over the content and paints only the surface colour before the
    // first frame.
    showProgress(0);
    raise();
    show();
}

void PageSlideView::start(int milliseconds)
{
    auto *slide = new QVariantAnimation(this);
    slide->setDuration(milliseconds);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setStartValue(0.0);
    slide->setEndValue(1.0);
    connect(slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { showProgress(value.toReal()); });
    // The animation is a child of the view, so it is deleted along with the view.
    connect(slide, &QVariantAnimation::finished, this, &QObject::deleteLater);
    slide->start();
}

void PageSlideView::showProgress(qreal progress)
{
    m_progress = progress;
    // The layout may move or resize the content while it slides in.
    if (m_content)
        setGeometry(QRect(m_content->mapTo(m_surface, QPoint()), m_content->size()));
    update();
}

void PageSlideView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_surface->resolvedBackgroundColor());
    if (!m_content)
        return;
    painter.setOpacity(m_progress);
    // The picture starts at the full offset and reaches its place at progress 1: with an offset of
    // 40, progress 0.5 draws it 20 points to the right at half opacity.
    painter.drawPixmap(QPointF(m_offset * (1 - m_progress), 0), m_content->grab());
}

} // namespace CorvaneCoreUI
