#pragma once

#include <QWidget>

#include <CoreUI/Components/InputState.h>

#include <functional>
#include <optional>

class QSlider;
class QZFormControlContainer;
class QZNativeControlHostView;
class QZStepper;
class QZTextLabel;

// A labelled number within a range: a slider that reports any value between the bounds, the value as text, and a
// stepper that moves by the step. Main thread only.
class QZNumericStepper final : public QWidget
{
public:
    // A range whose upper bound lies below the lower one stops the program.
    QZNumericStepper(const QString &title, double value, double lower, double upper, double step = 1.0,
                     const std::optional<QString> &helper = std::nullopt,
                     const QZInputState &state = QZInputState::normal(), bool isEnabled = true);

    // Called with the value on every move of slider or stepper by the user, continuously while dragging; never for
    // a value set in code.
    std::function<void(double)> onChange;

    double value() const { return m_value; }
    // Clamps into the range; moves slider and stepper and shows the value.
    void setValue(double value);
    // Range, step and value stay.
    void update(const QString &title, const std::optional<QString> &helper,
                const QZInputState &state = QZInputState::normal(), bool isEnabled = true);
    using QWidget::update;

    QSlider *slider() const { return m_slider; }
    QZStepper *stepper() const { return m_stepper; }
    QZStepper *preferredFirstResponder() const { return m_stepper; }
    QZTextLabel *valueLabel() const { return m_valueLabel; }
    QZFormControlContainer *container() const { return m_container; }

private:
    void valueChanged(double value);
    QString formatted(double value) const;

    double m_lower;
    double m_upper;
    int m_fractionDigits;
    double m_value;
    QSlider *m_slider;
    QZStepper *m_stepper;
    QZNativeControlHostView *m_nativeHost;
    QZTextLabel *m_valueLabel;
    QZFormControlContainer *m_container;
};
