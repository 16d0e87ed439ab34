/*
 * Builds a disclosure row: a checkable borderless tool button whose arrow follows its checked
 * state, stacked above a helper label by the choice-row parts. The button's checked state is the
 * expanded state; isExpanded and setExpanded read and write it directly, and update changes it
 * only when given a value.
 */
#include "DisclosureRow.h"

#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ChoiceRowParts.h>
#include <CoreUI/Style/NativeControlStyle.h>

QZNativeDisclosureButton::QZNativeDisclosureButton(const QString &title, bool isExpanded, bool isEnabled)
{
    QZNativeControlStyle::prepareBorderlessButtonControl(this);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(title);
    setEnabled(isEnabled);
    // The arrow follows the state whoever changes it.
    QObject::connect(this, &QAbstractButton::toggled, this,
                     [this](bool expanded) { setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow); });
    // A new button starts unchecked, so for a collapsed start setChecked emits no toggled and the
    // arrow is set by hand on the next line.
    setChecked(isExpanded);
    setArrowType(isExpanded ? Qt::DownArrow : Qt::RightArrow);
}

QZDisclosureRow::QZDisclosureRow(const QString &title, bool isExpanded, const std::optional<QString> &helper,
                                 bool isEnabled)
{
    m_detailLabel = QZChoiceRowParts::makeDetailLabel();
    m_disclosure = new QZNativeDisclosureButton(title, isExpanded, isEnabled);
    // Hooked to clicked rather than toggled, so setChecked from setExpanded or update never
    // reaches onChange; the argument is the state after the click.
    QObject::connect(m_disclosure, &QAbstractButton::clicked, this, [this](bool checked) {
        if (const std::function<void(bool)> change = onChange)
            change(checked);
    });
    QZChoiceRowParts::stackAboveDetail(this, m_disclosure, m_detailLabel);
    // No expanded state is passed here because the button already took it in its constructor.
    update(title, helper, std::nullopt, isEnabled);
}

bool QZDisclosureRow::isExpanded() const
{
    return m_disclosure->isChecked();
}

void QZDisclosureRow::setExpanded(bool expanded)
{
    m_disclosure->setChecked(expanded);
}

void QZDisclosureRow::update(const QString &title, const std::optional<QString> &helper, std::optional<bool> isExpanded,
                             bool isEnabled)
{
    m_disclosure->setText(title);
    m_disclosure->setEnabled(isEnabled);
    m_disclosure->setAccessibleName(title);
    // The helper doubles as the accessible description, which is empty without one.
    m_disclosure->setAccessibleDescription(helper.value_or(QString()));
    if (isExpanded)
        m_disclosure->setChecked(*isExpanded);
    QZChoiceRowParts::showHelper(m_detailLabel, helper);
    // The helper line may have just appeared or disappeared, which changes the row's size hint.
    updateGeometry();
}
