#pragma once

#include <QList>
#include <QString>

#include <CoreUI/Components/SelectionOption.h>
#include <CoreUI/UIL10n.h>

#include <memory>

class QWidget;
class QZLocalizationCenter;
class QZSegmentedSelector;
class QZTextLabel;

// Kept inside the kit: what the settings pickers share.
namespace QZPickerStrip {

// One option of a picker: the setting's raw value and the key of its title.
struct Choice
{
    QString id;
    QZUIL10n::Key key;
};

// The title label every picker starts with: empty, one line, body text of medium emphasis bound to the text size.
QZTextLabel *makeTitleLabel();
// A selector with nothing in it yet, filled by the picker's first relabelling.
QZSegmentedSelector *makeSegmentedSelector(const QString &objectName);

// Lays `picker` out as a row of the title label, an empty stretch and `control`, vertically centred, and hides the
// label when it is not to be shown; the label keeps its text either way, as the control's spoken name.
void layOut(QWidget *picker, QZTextLabel *titleLabel, QWidget *control, bool showsLabel);

// The options in the given order, each titled in the centre's language.
QList<QZSelectionOption> options(const QList<Choice> &choices, const QZLocalizationCenter &center);

} // namespace QZPickerStrip
