#pragma once

#include <QWidget>

#include <CoreUI/Style/NativeControlStyle.h>

// A plain view holding one native control at a density, prepared as a hosted control and filling the view; its size is
// the control's.
class QZNativeControlHostView final : public QWidget
{
public:
    explicit QZNativeControlHostView(QWidget *control, QZControlDensity density = QZControlDensity::regular);

    QWidget *control() const { return m_control; }

private:
    QWidget *m_control;
};
