/*
 * Spins a 270-degree arc by redrawing it at the angle a looping animation reports. The animation
 * only triggers repaints and paintEvent reads its current value, so a stopped indicator draws a
 * still arc. The colour is reread on every restyle.
 */
#include "SpinningIndicator.h"

#include <QPainter>
#include <QVariantAnimation>

#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/RestyleHook.h>

namespace {

constexpr int turnMilliseconds = 900;
constexpr int arcDegrees = 270;

} // namespace

QZSpinningIndicator::QZSpinningIndicator(QWidget *parent)
    : QWidget(parent)
    , m_rotation(new QVariantAnimation(this))
{
    m_rotation->setStartValue(0.0);
    m_rotation->setEndValue(360.0);
    m_rotation->setDuration(turnMilliseconds);
    // A loop count of -1 repeats the turn until stopAnimation.
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    QZUIDesign::onRestyle(this, [this] {
        m_color = QZUIDesign::current().atom().text.secondary.qzResolvedCGColor(CorvaneCoreUI::effectiveAppearance());
        update();
    });
}

void QZSpinningIndicator::startAnimation()
{
    if (!isAnimating())
        m_rotation->start();
}

void QZSpinningIndicator::stopAnimation()
{
    m_rotation->stop();
}

bool QZSpinningIndicator::isAnimating() const
{
    return m_rotation->state() == QAbstractAnimation::Running;
}

void QZSpinningIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is a ninth of the width and at least 1.5, so a 27-pixel indicator gets 3; the
    // circle is inset by it so the round caps stay inside.
    const qreal stroke = qMax(1.5, width() / 9.0);
    const QRectF circle = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt angles run counterclockwise in sixteenths of a degree, so negating the value turns the
    // arc clockwise and the factor 16 converts; when idle the arc starts at 90.
    const qreal start = isAnimating() ? -m_rotation->currentValue().toReal() : 90.0;
    painter.drawArc(circle, int(start * 16), arcDegrees * 16);
}
