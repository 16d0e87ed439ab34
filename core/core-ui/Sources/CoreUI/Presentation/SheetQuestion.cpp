/*
 * Turns a modal sheet into an awaited question. Handlers made by `answering` write into a
 * `SheetAnswer` that is shared with the sheet's dismissal callback. `askInSheet` presents the
 * sheet and suspends on a continuation that the dismissal resumes with whatever that answer holds.
 * A sheet ended without a recording action answers what was already there, none unless the caller
 * filled it.
 */
#include "SheetQuestion.h"

#include <QWidget>

#include <CoreUI/Presentation/ModalPresenter.h>

#include <PlatformAsync/Continuation.h>

namespace CorvaneCoreUI {

namespace {

QCoro::Task<QZModalActionResult> recordAnswer(std::shared_ptr<SheetAnswer> answer,
                                              std::function<std::optional<QString>()> value)
{
    // `value` runs when the action fires, not when the handler is made, so it reads a field's text
    // as it stands at that moment.
    answer->value = value();
    co_return QZModalActionResult::dismiss;
}

} // namespace

QZModalAction::Handler answering(std::shared_ptr<SheetAnswer> answer, std::function<std::optional<QString>()> value)
{
    // Each call starts a fresh coroutine, so one handler may run more than once; the last call's
    // value is the one read.
    return [answer = std::move(answer), value = std::move(value)] { return recordAnswer(answer, value); };
}

QCoro::Task<std::optional<QString>> askInSheet(QZModalPresenter &presenter, const QZModalConfiguration &configuration,
                                               QWidget *body, std::vector<std::shared_ptr<QZModalAction>> actions,
                                               QWidget *firstResponder, std::shared_ptr<SheetAnswer> answer)
{
    using Answer = std::optional<QString>;
    auto start = [&](PlatformAsync::Continuation<Answer> continuation) {
        auto onDismiss = [continuation, answer](const QZModalDismissReason &) { continuation.resume(answer->value); };
        // A refused sheet never takes the body, so it is deleted here, and the question answers
        // none at once.
        if (!presenter.present(configuration, body, std::move(actions), firstResponder, std::move(onDismiss))) {
            delete body;
            continuation.resume(std::nullopt);
        }
    };
    return PlatformAsync::withContinuation<Answer>(QStringLiteral("sheet question"), std::nullopt, start);
}

} // namespace CorvaneCoreUI
