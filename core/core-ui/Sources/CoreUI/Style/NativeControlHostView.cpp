/*
 * Prepares the control as a bordered hosted control at the density, then fills this view with it
 * through a margin-free vertical layout.
 */
#include "NativeControlHostView.h"

#include <QVBoxLayout>

QZNativeControlHostView::QZNativeControlHostView(QWidget *control, QZControlDensity density)
    : m_control(control)
{
    QZNativeControlStyle::prepareNativeHostedControl(control, density);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
}
