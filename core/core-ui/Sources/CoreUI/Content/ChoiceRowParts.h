#pragma once

#include <QString>

#include <optional>

class QWidget;
class QZTextLabel;

// Kept inside the kit: what the boolean choice rows share.
namespace QZChoiceRowParts {

// The helper line under a choice: caption, secondary, wrapping without limit.
QZTextLabel *makeDetailLabel();
// Shows the helper text; none or an empty one hides the line.
void showHelper(QZTextLabel *detailLabel, const std::optional<QString> &helper);
// Lays `control` out above `detailLabel` in one column filling `view`.
void stackAboveDetail(QWidget *view, QWidget *control, QZTextLabel *detailLabel);

} // namespace QZChoiceRowParts
