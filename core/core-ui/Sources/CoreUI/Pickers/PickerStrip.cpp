/*
 * Helpers the settings pickers share. They make an empty title label and an empty segmented
 * selector, lay a picker out as a row of label, stretch and control, and turn choices into
 * selection options titled in the centre's language.
 */
#include "PickerStrip.h"

#include <QHBoxLayout>

#include <CoreUI/Components/SegmentedSelector.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Design/LiveDesign.h>

namespace QZPickerStrip {

QZTextLabel *makeTitleLabel()
{
    const QZAtomicTokens::Text text = QZUIDesign::current().atom().text;
    auto *label = new QZTextLabel(QString(), text.style(QZTextRole::body, QZTextTone::primary, QZTextEmphasis::medium),
                                  Qt::AlignLeading, 1);
    label->setObjectName(QStringLiteral("TitleLabel"));
    return label;
}

QZSegmentedSelector *makeSegmentedSelector(const QString &objectName)
{
    auto *selector = new QZSegmentedSelector(QString(), {}, std::nullopt, std::nullopt);
    selector->setObjectName(objectName);
    return selector;
}

void layOut(QWidget *picker, QZTextLabel *titleLabel, QWidget *control, bool showsLabel)
{
    // This expanding blank widget pushes the control to the row's far end, away from the label.
    auto *stretch = new QWidget;
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(QZUIDesign::current().atom().layout.standard));
    row->addWidget(titleLabel, 0, Qt::AlignVCenter);
    row->addWidget(stretch, 0, Qt::AlignVCenter);
    row->addWidget(control, 0, Qt::AlignVCenter);
    titleLabel->setHidden(!showsLabel);
}

QList<QZSelectionOption> options(const QList<Choice> &choices, const QZLocalizationCenter &center)
{
    QList<QZSelectionOption> built;
    for (const Choice &choice : choices)
        built.append({choice.id, QZUIL10n::resolve(choice.key, center)});
    return built;
}

} // namespace QZPickerStrip
