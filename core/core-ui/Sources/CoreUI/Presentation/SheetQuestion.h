#pragma once

#include <CoreUI/Presentation/ModalAction.h>

#include <memory>
#include <optional>
#include <vector>

class QZModalPresenter;
class QWidget;

namespace CorvaneCoreUI {

// What the user chose in a question sheet; written by the chosen action's handler, read once the sheet ends.
struct SheetAnswer
{
    std::optional<QString> value;
};

// A handler that records `value()` as the answer and ends the sheet.
QZModalAction::Handler answering(std::shared_ptr<SheetAnswer> answer, std::function<std::optional<QString>()> value);

// Presents the question and suspends until its sheet ends, then answers what was recorded. A sheet that cannot be
// shown, or a presenter that goes away without ending it, answers none at once instead of leaving the caller waiting.
// Takes `body` (none: no body) and deletes it when the sheet cannot be shown.
QCoro::Task<std::optional<QString>> askInSheet(QZModalPresenter &presenter, const QZModalConfiguration &configuration,
                                               QWidget *body, std::vector<std::shared_ptr<QZModalAction>> actions,
                                               QWidget *firstResponder, std::shared_ptr<SheetAnswer> answer);

} // namespace CorvaneCoreUI
