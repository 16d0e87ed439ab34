#include "ModFeedbackOperationRunner.h"

#include <PlatformAsync/TaskHandle.h>

struct ModFeedbackOperationRunner::State
{
    Presenter presenter;
    std::optional<PlatformAsync::TaskHandle<void>> activeTask;
    std::optional<QUuid> activeOperationID;
    std::optional<ModFeedbackL10n::Key> activeProgressKey;
    std::optional<ModFeedbackOperationPresentation> activePresentation;

    void endActivePresentation()
    {
        if (activePresentation) {
            const ModFeedbackOperationPresentation ending = *activePresentation;
            activePresentation.reset();
            presenter.end(ending);
        }
    }
};

QCoro::Task<void> ModFeedbackOperationRunner::runOperation(std::weak_ptr<State> weakState, Operation operation,
                                                           QUuid operationID,
                                                           ModFeedbackOperationPresentation presentation,
                                                           std::stop_token token)
{
    QCoro::Task<void> work = operation(token);
    co_await std::move(work);
    const std::shared_ptr<State> state = weakState.lock();
    // A newer operation, or a cancellation, owns the page's progress by now.
    if (!state || state->activeOperationID != operationID)
        co_return;
    state->presenter.end(presentation);
    state->activeTask.reset();
    state->activeOperationID.reset();
    state->activeProgressKey.reset();
    state->activePresentation.reset();
}

ModFeedbackOperationRunner::ModFeedbackOperationRunner(Presenter presenter)
    : m_state(std::make_shared<State>(State{std::move(presenter), {}, {}, {}, {}}))
{
}

void ModFeedbackOperationRunner::run(ModFeedbackL10n::Key progressKey, ModFeedbackOperationPresentation presentation,
                                     Operation operation)
{
    m_state->endActivePresentation();
    if (m_state->activeTask)
        m_state->activeTask->cancel();
    const QUuid operationID = QUuid::createUuid();
    m_state->activeOperationID = operationID;
    m_state->activeProgressKey = progressKey;
    m_state->activePresentation = presentation;
    m_state->presenter.present(progressKey, presentation);
    std::weak_ptr<State> weakState = m_state;
    m_state->activeTask = PlatformAsync::spawn(
        [weakState, operation = std::move(operation), operationID, presentation](std::stop_token token) {
            return runOperation(weakState, operation, operationID, presentation, std::move(token));
        });
}

void ModFeedbackOperationRunner::cancelActiveOperation()
{
    m_state->endActivePresentation();
    if (m_state->activeTask)
        m_state->activeTask->cancel();
    m_state->activeTask.reset();
    m_state->activeOperationID.reset();
    m_state->activeProgressKey.reset();
}

bool ModFeedbackOperationRunner::isRunning() const
{
    return m_state->activeOperationID.has_value();
}

std::optional<ModFeedbackL10n::Key> ModFeedbackOperationRunner::activeProgressKey() const
{
    return m_state->activeProgressKey;
}

std::optional<ModFeedbackOperationPresentation> ModFeedbackOperationRunner::activePresentation() const
{
    return m_state->activePresentation;
}
