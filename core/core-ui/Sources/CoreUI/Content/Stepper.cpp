/*
 * Implements the stepper: two auto-repeating arrow buttons in a column, with each click and each
 * Up or Down key going through step, which adds one increment in that direction, clamps through
 * setValue and then calls onUserChange. setValue alone clamps without notifying. The widget paints
 * only its focus ring; the arrows take no focus, so the keys reach the stepper itself.
 */
#include "Stepper.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Style/FocusRing.h>

#include <algorithm>

namespace {

QToolButton *makeArrow(Qt::ArrowType arrow)
{
    auto *button = new QToolButton;
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

} // namespace

QZStepper::QZStepper(double minimum, double maximum, double increment)
    : m_up(makeArrow(Qt::UpArrow))
    , m_down(makeArrow(Qt::DownArrow))
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_increment(increment)
    , m_value(minimum)
{
    setFocusPolicy(Qt::StrongFocus);
    m_up->setAccessibleName(QStringLiteral("+"));
    m_down->setAccessibleName(QStringLiteral("-"));
    auto *column = new QVBoxLayout(this);
    // Room around the arrows for the focus ring, which the stepper draws and the arrows would otherwise cover.
    const int ring = qCeil(QZUIDesign::current().atom().control.focusedBorderWidth);
    column->setContentsMargins(ring, ring, ring, ring);
    column->setSpacing(0);
    column->addWidget(m_up);
    column->addWidget(m_down);
    QObject::connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    QObject::connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void QZStepper::setValue(double value)
{
    m_value = std::clamp(value, m_minimum, m_maximum);
}

void QZStepper::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        return;
    case Qt::Key_Down:
        step(-1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QZStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QZFocusRing::draw(painter, this, rect());
}

void QZStepper::step(double direction)
{
    // Example: bounds 0–10, increment 3, value 9: up gives 12, clamped to 10; another press at 10
    // stays at 10 and still notifies.
    setValue(m_value + direction * m_increment);
    // The callback is copied first, so the call outlives a reassignment of onUserChange made
    // inside it.
    if (const std::function<void(double)> change = onUserChange)
        change(m_value);
}
