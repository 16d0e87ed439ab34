#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

// Kept inside the kit: two arrow buttons that move a value up and down by an increment within bounds, repeating while
// held, without wrapping. Qt has no such control. With the focus, the Up and Down keys step as the buttons do. A press
// or key tells `onUserChange`; values set in code tell nothing.
class QZStepper final : public QWidget
{
public:
    QZStepper(double minimum, double maximum, double increment);

    std::function<void(double)> onUserChange;

    double value() const { return m_value; }
    // Clamped into the bounds.
    void setValue(double value);
    double increment() const { return m_increment; }

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void step(double direction);

    QToolButton *m_up;
    QToolButton *m_down;
    double m_minimum;
    double m_maximum;
    double m_increment;
    double m_value;
};
