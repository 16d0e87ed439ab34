/*
 * Lays out a toggle row: a title and a helper label in a content column that takes the spare
 * width, with the switch centred beside it. Only a user click on the switch reaches onChange;
 * setOn changes the switch silently, because setChecked does not emit clicked. update sets the
 * texts, hides an empty title, shows or hides the helper, and mirrors the title and helper into
 * the switch's accessible name and description.
 */
#include "ToggleView.h"

#include <CoreUI/Components/StackLayout.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/ChoiceRowParts.h>
#include <CoreUI/Content/ContentColumn.h>
#include <CoreUI/Content/Switch.h>
#include <CoreUI/Design/LiveDesign.h>

using CorvaneCoreUI::StackLayout;

QZToggleView::QZToggleView(const QString &title, bool isOn, const std::optional<QString> &helper, bool isEnabled)
{
    const QZUIDesignTokens tokens = QZUIDesign::current();
    const QZComponentTokens::FormControl metrics = tokens.component().formControl;
    m_titleLabel = new QZTextLabel(
        QString(), tokens.atom().text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
        Qt::AlignLeading, 1);
    m_detailLabel = QZChoiceRowParts::makeDetailLabel();
    m_toggle = new QZSwitch;
    m_toggle->setChecked(isOn);
    QObject::connect(m_toggle, &QAbstractButton::clicked, this, [this](bool checked) {
        // The callback is copied first, so the call stays valid if onChange is reassigned inside
        // it.
        if (const std::function<void(bool)> change = onChange)
            change(checked);
    });

    QWidget *textColumn = makeContentColumn({m_titleLabel, m_detailLabel}, metrics.contentSpacing);
    auto *row = new StackLayout(Qt::Horizontal, this);
    row->setStackAlignment(StackLayout::Alignment::center);
    row->setSpacing(qRound(metrics.controlSpacing));
    row->addWidget(textColumn, 1);
    row->addWidget(m_toggle);
    update(title, helper, isEnabled);
}

bool QZToggleView::isOn() const
{
    return m_toggle->isChecked();
}

void QZToggleView::setOn(bool on)
{
    m_toggle->setChecked(on);
}

void QZToggleView::update(const QString &title, const std::optional<QString> &helper, bool isEnabled)
{
    m_titleLabel->setText(title);
    m_titleLabel->setHidden(title.isEmpty());
    QZChoiceRowParts::showHelper(m_detailLabel, helper);
    m_toggle->setEnabled(isEnabled);
    m_toggle->setAccessibleName(title);
    m_toggle->setAccessibleDescription(helper.value_or(QString()));
    updateGeometry();
}
