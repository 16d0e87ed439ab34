/*
 * Joins a slider, a value label and a stepper into one number control inside a form container. The
 * value lives only in m_value. setValue clamps it and pushes it to all three views, with the
 * slider's signals blocked so that code never reaches onChange. User moves from the slider or the
 * stepper both go through valueChanged, which stores the value first and then reports the clamped
 * result.
 */
#include "NumericStepper.h"

#include <QLocale>
#include <QSlider>

#include <CoreUI/Components/FormControlContainer.h>
#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/Stepper.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Precondition.h>
#include <CoreUI/Style/NativeControlHostView.h>

#include <algorithm>
#include <cmath>

using CorvaneCoreUI::StackLayout;

namespace {

// Qt's slider counts in whole steps: this many across the range leave no value a user could point at unreachable.
constexpr int sliderResolution = 1'000'000;
constexpr int minimumSliderWidth = 140;
constexpr int valueLabelWidth = 42;

} // namespace

QZNumericStepper::QZNumericStepper(const QString &title, double value, double lower, double upper, double step,
                                   const std::optional<QString> &helper, const QZInputState &state, bool isEnabled)
    : m_lower(lower)
    , m_upper(upper)
    , m_fractionDigits(std::round(step) == step ? 0 : 2)
    , m_value(lower)
{
    // The check runs before any child is built. lower == upper passes and leaves the slider at
    // position 0.
    CorvaneCoreUI::precondition(lower <= upper, "a numeric stepper's range must not end before it starts");
    const QZUIDesignTokens tokens = QZUIDesign::current();
    m_valueLabel = new QZTextLabel(QString(), tokens.atom().text.style(QZTextRole::body, QZTextTone::secondary),
                                   Qt::AlignRight, 1);
    m_slider = new QSlider(Qt::Horizontal);
    m_stepper = new QZStepper(lower, upper, step);
    m_nativeHost = new QZNativeControlHostView(m_stepper, QZControlDensity::regular);
    m_nativeHost->setObjectName(QStringLiteral("QZNumericStepper.NativeHost"));

    auto *row = new QWidget;
    auto *rowLayout = new StackLayout(Qt::Horizontal, row);
    rowLayout->setStackAlignment(StackLayout::Alignment::center);
    rowLayout->setSpacing(qRound(tokens.component().formControl.controlSpacing));
    rowLayout->addWidget(m_slider, 1);
    rowLayout->addWidget(m_valueLabel);
    rowLayout->addWidget(m_nativeHost);
    m_container = new QZFormControlContainer(title, row, helper, state);

    m_slider->setRange(0, sliderResolution);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setTracking(true);
    m_slider->setEnabled(isEnabled);
    m_slider->setMinimumWidth(minimumSliderWidth);
    m_stepper->setEnabled(isEnabled);
    m_valueLabel->setFixedWidth(valueLabelWidth);
    // Only the user moves the slider's action; code moves it with signals blocked.
    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // Maps a slider position onto the range in a straight line. With a range of 0 to 10,
        // position 250000 gives 2.5; the product is a double, so the division keeps fractions.
        valueChanged(m_lower + (m_upper - m_lower) * position / sliderResolution);
    });
    m_stepper->onUserChange = [this](double stepped) { valueChanged(stepped); };
    installContainer(this, m_container);
    setValue(value);
}

void QZNumericStepper::setValue(double value)
{
    m_value = std::clamp(value, m_lower, m_upper);
    const QSignalBlocker blocker(m_slider);
    // A range of zero width has no slope, so the slider is parked at 0 instead of dividing by
    // zero. With a range of 0 to 10 and a value of 2.5, the slider goes to 250000.
    m_slider->setValue(m_upper > m_lower ? qRound((m_value - m_lower) / (m_upper - m_lower) * sliderResolution) : 0);
    m_stepper->setValue(m_value);
    m_valueLabel->setText(formatted(m_value));
}

void QZNumericStepper::update(const QString &title, const std::optional<QString> &helper, const QZInputState &state,
                              bool isEnabled)
{
    m_slider->setEnabled(isEnabled);
    m_stepper->setEnabled(isEnabled);
    m_container->update(title, helper, state);
}

void QZNumericStepper::valueChanged(double value)
{
    setValue(value);
    // onChange receives m_value, which is already clamped, not the raw value from the slider or
    // stepper.
    if (const std::function<void(double)> change = onChange)
        change(m_value);
}

QString QZNumericStepper::formatted(double value) const
{
    // As many fraction digits as needed up to the limit, no grouping: what a plain number formatter shows.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The value is rounded to m_fractionDigits first, so with 2 digits 3.14159 becomes 3.14 and
    // with 0 digits 3.6 becomes 4. Shortest formatting then drops trailing zeros, so 2.50 shows as
    // 2.5.
    const double scale = std::pow(10.0, m_fractionDigits);
    return locale.toString(std::round(value * scale) / scale, 'f', QLocale::FloatingPointShortest);
}
