/*
 * Keeps one asynchronous page operation at a time, with the state shared between the runner and
 * its spawned coroutines through a shared_ptr. Each run tags its operation with a fresh UUID, puts
 * up progress through the presenter and spawns a coroutine that holds only a weak_ptr to the
 * state. When the coroutine's operation completes, it clears the state only if its UUID is still
 * the active one, so a superseded or cancelled run leaves the newer one alone. Suspending and
 * resuming move the presentation between two slots without touching the task.
 */
#include "ModFeedbackOperationRunner.h"

#include <PlatformAsync/TaskHandle.h>

// activeProgressKey outlives a suspension so resume can put up the same text again. After a
// suspend, activePresentation is empty and suspendedPresentation holds the value; after a resume
// it is the other way round.
struct ModFeedbackOperationRunner::State
{
    Presenter presenter;
    std::optional<PlatformAsync::TaskHandle<void>> activeTask;
    std::optional<QUuid> activeOperationID;
    std::optional<ModFeedbackL10n::Key> activeProgressKey;
    std::optional<ModFeedbackOperationPresentation> activePresentation;
    std::optional<ModFeedbackOperationPresentation> suspendedPresentation;

    // The suspended slot is dropped without calling end, because its end already ran at
    // suspension. The active value is copied and reset before end runs, so a presenter that asks
    // the runner what is up during end is told nothing.
    void endActivePresentation()
    {
        suspendedPresentation.reset();
        if (activePresentation) {
            const ModFeedbackOperationPresentation ending = *activePresentation;
            activePresentation.reset();
            presenter.end(ending);
        }
    }
};

QCoro::Task<void> ModFeedbackOperationRunner::runOperation(std::weak_ptr<State> weakState, Operation operation,
                                                           QUuid operationID, std::stop_token token)
{
    // The operation receives the stop token that spawn provides, and this coroutine resumes only
    // after the operation has finished.
    QCoro::Task<void> work = operation(token);
    co_await std::move(work);
    // The lock fails once the runner has been destroyed, and then there is no state to touch.
    const std::shared_ptr<State> state = weakState.lock();
    // A newer operation, or a cancellation, owns the page's progress by now.
    if (!state || state->activeOperationID != operationID)
        co_return;
    state->endActivePresentation();
    state->activeTask.reset();
    state->activeOperationID.reset();
    state->activeProgressKey.reset();
}

ModFeedbackOperationRunner::ModFeedbackOperationRunner(Presenter presenter)
    : m_state(std::make_shared<State>(State{std::move(presenter), {}, {}, {}, {}, {}}))
{
}

// The old progress comes down and the old task is cancelled before the new id is stored. Once the
// id is replaced, the old coroutine's completion finds a mismatch and returns without effect.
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
    // The spawned work holds only this weak pointer, so a task still running does not keep the
    // state alive after the runner is gone.
    std::weak_ptr<State> weakState = m_state;
    m_state->activeTask =
        PlatformAsync::spawn([weakState, operation = std::move(operation), operationID](std::stop_token token) {
            return runOperation(weakState, operation, operationID, std::move(token));
        });
}

// Clearing the id means a cancelled task that still completes finds no match, and so changes
// nothing.
void ModFeedbackOperationRunner::cancelActiveOperation()
{
    m_state->endActivePresentation();
    if (m_state->activeTask)
        m_state->activeTask->cancel();
    m_state->activeTask.reset();
    m_state->activeOperationID.reset();
    m_state->activeProgressKey.reset();
}

// Only the presentation is taken down; the id and progress key stay, so isRunning still reports
// the operation.
void ModFeedbackOperationRunner::suspendPresentation()
{
    if (!m_state->activePresentation)
        return;
    m_state->suspendedPresentation = std::exchange(m_state->activePresentation, std::nullopt);
    m_state->presenter.end(*m_state->suspendedPresentation);
}

// Once the operation has ended or been cancelled, its progress key is gone, so a late resume puts
// nothing up.
void ModFeedbackOperationRunner::resumePresentation()
{
    if (!m_state->suspendedPresentation || !m_state->activeProgressKey)
        return;
    m_state->activePresentation = std::exchange(m_state->suspendedPresentation, std::nullopt);
    m_state->presenter.present(*m_state->activeProgressKey, *m_state->activePresentation);
}

// Running is judged by the id, so a suspended operation counts as running.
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
