/*
 * Builds a checkbox with a caption-style helper label stacked under it, and forwards only user
 * clicks to onChange. The constructor sets the initial state, then routes title, helper and
 * enabled state through update, which later calls use too.
 */
#include "CheckboxView.h"

#include <QCheckBox>

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ChoiceRowParts.h>
#include <CoreUI/Style/NativeControlStyle.h>

QZCheckboxView::QZCheckboxView(const QString &title, bool isOn, const std::optional<QString> &helper, bool isEnabled)
{
    m_checkbox = new QCheckBox;
    m_detailLabel = QZChoiceRowParts::makeDetailLabel();
    QZNativeControlStyle::prepareNativeButtonControl(m_checkbox);
    m_checkbox->setChecked(isOn);
    // Clicks only: toggled would also report states set in code.
    QObject::connect(m_checkbox, &QAbstractButton::clicked, this, [this](bool checked) {
        // The handler is copied before it is called, so a handler that replaces onChange does not
        // destroy the function that is running.
        if (const std::function<void(bool)> change = onChange)
            change(checked);
    });
    QZChoiceRowParts::stackAboveDetail(this, m_checkbox, m_detailLabel);
    // The first title, helper and enabled state go through the same path as later updates.
    update(title, helper, isEnabled);
}

bool QZCheckboxView::isOn() const
{
    return m_checkbox->isChecked();
}

void QZCheckboxView::setOn(bool on)
{
    m_checkbox->setChecked(on);
}

void QZCheckboxView::update(const QString &title, const std::optional<QString> &helper, bool isEnabled)
{
    m_checkbox->setText(title);
    m_checkbox->setEnabled(isEnabled);
    m_checkbox->setAccessibleName(title);
    QZChoiceRowParts::showHelper(m_detailLabel, helper);
    // Showing or hiding the helper changes the row's height.
    updateGeometry();
}
