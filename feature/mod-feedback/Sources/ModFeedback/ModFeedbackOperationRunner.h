#pragma once

#include <ModFeedback/ModFeedbackL10n.h>

#include <QCoro/QCoroTask>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// Where the progress of a page operation is shown: in the history list, in the expanded conversation, or as a
// blocking overlay over the whole page.
enum class ModFeedbackOperationPresentation { inlineHistory, inlineConversation, blockingMutation };

// Runs the feedback page's asynchronous work, one operation at a time: a new operation takes the place of the running
// one, whose progress is taken down and whose task is cancelled before the new progress goes up. The completion of a
// superseded or cancelled operation changes nothing. Going away cancels nothing: a running task finds the runner gone
// and ends without effect. Main thread only.
class ModFeedbackOperationRunner
{
public:
    // Runs on the main thread, never fails (it shows its own failures), and notices the token at its waits.
    using Operation = std::function<QCoro::Task<void>(std::stop_token)>;
    struct Presenter
    {
        // Puts up the progress of a presentation with the text of a key.
        std::function<void(ModFeedbackL10n::Key, ModFeedbackOperationPresentation)> present;
        // Takes it down and renders again what it covered.
        std::function<void(ModFeedbackOperationPresentation)> end;
    };

    explicit ModFeedbackOperationRunner(Presenter presenter);
    ModFeedbackOperationRunner(const ModFeedbackOperationRunner &) = delete;
    ModFeedbackOperationRunner &operator=(const ModFeedbackOperationRunner &) = delete;

    // Starts the operation as the active one on the next turn of the event loop; returns at once.
    void run(ModFeedbackL10n::Key progressKey, ModFeedbackOperationPresentation presentation, Operation operation);
    // Takes the progress down, cancels the task and leaves the runner idle.
    void cancelActiveOperation();
    // Takes the active operation's progress down while the user works on the page's window for it (the sign-in is
    // shown there), and puts it up again; the operation runs on in between, and its end takes down only what is up.
    void suspendPresentation();
    void resumePresentation();

    bool isRunning() const;
    std::optional<ModFeedbackL10n::Key> activeProgressKey() const;
    // The progress that is up: none while suspended.
    std::optional<ModFeedbackOperationPresentation> activePresentation() const;

private:
    struct State;
    static QCoro::Task<void> runOperation(std::weak_ptr<State> weakState, Operation operation, QUuid operationID,
                                          std::stop_token token);

    std::shared_ptr<State> m_state;
};
