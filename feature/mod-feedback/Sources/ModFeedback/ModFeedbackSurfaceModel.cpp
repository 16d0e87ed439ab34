/*
 * The model behind the feedback page: it holds the history, the selected thread with its detail
 * and whether that detail is authoritative, the reply drafts and the status message, and tells its
 * view what to redraw. Each user action is handed to m_runner as an operation with a progress key
 * and a presentation. The operation bodies are static coroutines that take a weak self. They lock
 * it only between awaits, so the model may be destroyed mid-operation, and every step after an
 * await checks it again. Submitting and replying go through afterSignIn, a history load may chain
 * into loading the selected conversation, and failures end in reportFailure.
 */
#include "ModFeedbackSurfaceModel.h"

#include <ModAccountAPI/ModAccountErrors.h>
#include <ModFeedback/ModFeedbackClient.h>
#include <ModFeedback/ModFeedbackClientError.h>
#include <ModFeedback/ModFeedbackValidation.h>
#include <PlatformAsync/CancellationError.h>

using Key = ModFeedbackL10n::Key;
using Presentation = ModFeedbackOperationPresentation;

namespace {

// A request's answer, or why signing in or the request failed.
template<typename T>
using Outcome = std::variant<T, std::exception_ptr>;

// Submitting and replying both sign in first when there is no session; either step may fail. A session the server
// ended shows only when the request is refused, and its recovery drops it: the user then signs in as without one and
// the request goes out once more, so that one press of the button is enough either way.
template<typename T>
QCoro::Task<Outcome<T>> afterSignIn(std::function<QCoro::Task<bool>()> authenticate,
                                    std::function<QCoro::Task<T>()> request)
{
    // Holds the error caught on the latest pass. Only ModAccountClientError and
    // ModFeedbackClientError are caught; any other exception leaves the task.
    std::exception_ptr failure;
    // At most two passes. The second runs only when the first failed with an error that
    // isSignInRequired accepts and its authenticate did not report a sign-in. Example:
    // authenticate returns false because the session looked valid, the request is refused, and a
    // second pass then signs in and sends again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool signedInNow = false;
        try {
            QCoro::Task<bool> authenticating = authenticate();
            // What authenticate returns is kept only to decide on a second pass.
            signedInNow = co_await std::move(authenticating);
            QCoro::Task<T> sending = request();
            T answer = co_await std::move(sending);
            // A successful answer ends the loop at once.
            co_return Outcome<T>(std::move(answer));
        } catch (const ModAccountClientError &) {
            failure = std::current_exception();
        } catch (const ModFeedbackClientError &) {
            failure = std::current_exception();
        }
        // A sign-in that has just run is not offered again at once.
        if (signedInNow || !ModFeedbackAuthentication::isSignInRequired(failure))
            break;
    }
    // Reached only after a caught error, so failure is set here.
    co_return Outcome<T>(failure);
}

} // namespace

// A localized key is resolved and a server string is returned as it is. A stored exception is
// rethrown so its text can be chosen by its type.
QString ModFeedbackStatusMessage::text() const
{
    if (const auto *key = std::get_if<ModFeedbackL10n::Key>(&m_storage))
        return ModFeedbackL10n::resolve(*key);
    if (const auto *server = std::get_if<QString>(&m_storage))
        return *server;
    try {
        std::rethrow_exception(std::get<std::exception_ptr>(m_storage));
    } catch (const ModFeedbackClientError &error) {
        // A refusal whose server sent no words describes itself as nothing; the banner still says what happened.
        const QString description = error.errorDescription();
        if (!description.trimmed().isEmpty())
            return description;
        return ModFeedbackL10n::resolve(ModFeedbackL10n::Key::errorUnexpectedFailure);
    } catch (const ModAccountClientError &error) {
        // A failed sign-in reaches the page as the account's own error.
        return ModFeedbackClientError::account(error).errorDescription();
    } catch (...) {
        // Any other exception type gets the generic unexpected-failure text.
        return ModFeedbackL10n::resolve(ModFeedbackL10n::Key::errorUnexpectedFailure);
    }
}

// Returns the model owned by a shared_ptr, which the weak_from_this of every operation below
// relies on.
std::shared_ptr<ModFeedbackSurfaceModel> ModFeedbackSurfaceModel::make(
    std::shared_ptr<ModFeedbackClient> client, std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator)
{
    return std::shared_ptr<ModFeedbackSurfaceModel>(
        new ModFeedbackSurfaceModel(std::move(client), std::move(loginCoordinator)));
}

// The runner's hooks and the sign-in state's are members' callbacks: they die with the model.
ModFeedbackSurfaceModel::ModFeedbackSurfaceModel(std::shared_ptr<ModFeedbackClient> client,
                                                 std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator)
    : m_client(std::move(client))
    , m_authentication(std::move(loginCoordinator))
    , m_runner({[this](Key key, Presentation presentation) {
                    // Progress is forwarded only while a view is attached; the runner's end hook
                    // goes through endProgress, which checks for a view the same way.
                    if (m_view)
                        m_view->presentProgress(key, presentation);
                },
                [this](Presentation presentation) { endProgress(presentation); }})
{
    // Any change of sign-in state redraws the view's authentication parts.
    m_authentication.setOnChange([this] {
        if (m_view)
            m_view->renderAuthentication();
    });
    // An overlay laid over the window would cover the sign-in and hold every key of it; inline progress stays on the
    // page underneath, where it covers nothing.
    m_authentication.setSignInFlowHooks({[this] {
                                             // Only a blocking overlay is suspended when a sign-in
                                             // flow starts; the second hook asks for a resume at
                                             // the end of every flow.
                                             if (m_runner.activePresentation() == Presentation::blockingMutation)
                                                 m_runner.suspendPresentation();
                                         },
                                         [this] { m_runner.resumePresentation(); }});
}

void ModFeedbackSurfaceModel::endProgress(Presentation presentation)
{
    if (m_view)
        m_view->hideProgress(presentation);
}

void ModFeedbackSurfaceModel::appear()
{
    // Appearing while an operation runs starts no reload.
    if (!m_runner.isRunning())
        reloadHistory(std::nullopt);
}

void ModFeedbackSurfaceModel::reloadHistory(std::optional<std::int64_t> selecting)
{
    // The operation captures the weak self, not this, so a pending operation does not keep the
    // model alive.
    Self self = weak_from_this();
    m_runner.run(Key::progressHistory, Presentation::inlineHistory,
                 [self, selecting](std::stop_token token) { return reloading(self, selecting, std::move(token)); });
}

void ModFeedbackSurfaceModel::loadMoreHistory()
{
    // Signed out, or with no further page, nothing is loaded.
    if (!m_authentication.isSignedIn() || !m_history.hasMore())
        return;
    Self self = weak_from_this();
    m_runner.run(Key::progressMore, Presentation::inlineHistory,
                 [self](std::stop_token token) { return loadHistory(self, false, std::nullopt, std::move(token)); });
}

void ModFeedbackSurfaceModel::signInForHistory()
{
    Self self = weak_from_this();
    m_runner.run(Key::progressHistory, Presentation::inlineHistory,
                 [self](std::stop_token token) { return signingIn(self, std::move(token)); });
}

void ModFeedbackSurfaceModel::setFeedback(std::int64_t id, bool expanded)
{
    if (expanded) {
        // Expanding the already selected thread does nothing. Otherwise the selection and the
        // thread panels change at once, before the detail loads.
        if (m_selectedID == id)
            return;
        select(id, true);
        Self self = weak_from_this();
        m_runner.run(Key::progressConversation, Presentation::inlineConversation,
                     [self, id](std::stop_token token) { return loadDetail(self, id, std::move(token)); });
        return;
    }
    // Collapsing a thread that is not the selected one is ignored. Collapsing the selected one
    // cancels whatever operation is active, then clears the selection.
    if (m_selectedID != id)
        return;
    m_runner.cancelActiveOperation();
    select(std::nullopt, true);
}

void ModFeedbackSurfaceModel::submit(const QString &text)
{
    Self self = weak_from_this();
    m_runner.run(Key::progressSubmitting, Presentation::blockingMutation,
                 [self, text](std::stop_token token) { return submitting(self, text, std::move(token)); });
}

void ModFeedbackSurfaceModel::editReply(const QString &text)
{
    // The text is kept both as the current reply and as the draft of the selected thread.
    m_replyText = text;
    m_drafts.edit(m_selectedID, text);
    // Rendering the conversation again would hide the field being typed in, and its focus with it.
    if (m_view)
        m_view->updateReplyState();
}

void ModFeedbackSurfaceModel::reply()
{
    // A reply needs an authoritative detail of the selected thread. The id and the text are copied
    // now, so later edits or selection changes do not alter the request.
    if (!m_detailIsAuthoritative || !m_selectedID || !m_selectedDetail || m_selectedDetail->id != *m_selectedID)
        return;
    Self self = weak_from_this();
    const std::int64_t id = *m_selectedID;
    const QString text = m_replyText;
    m_runner.run(Key::progressReplying, Presentation::blockingMutation,
                 [self, id, text](std::stop_token token) { return replying(self, id, text, std::move(token)); });
}

void ModFeedbackSurfaceModel::closeStatus()
{
    // Clears the banner's message and redraws it.
    m_statusMessage.reset();
    if (m_view)
        m_view->renderStatus();
}

bool ModFeedbackSurfaceModel::holdsUnsentText(const QString &composeText) const
{
    // The compose text comes from the view; the reply drafts are checked together with the current
    // reply text.
    return !composeText.trimmed().isEmpty() || m_drafts.holdsUnsentText(m_replyText);
}

void ModFeedbackSurfaceModel::discardUnsentText()
{
    // Drafts and reply text are cleared first, so the view's redraw of the conversation finds both
    // empty.
    m_drafts.clear();
    m_replyText.clear();
    if (m_view) {
        m_view->clearComposeText();
        m_view->setReplyFieldText(QString());
        m_view->renderDetail();
    }
}

ModFeedbackComposer::ReplyState ModFeedbackSurfaceModel::replyState() const
{
    // The reply state depends on the current text and on whether the selected, authoritative
    // detail allows a reply.
    return ModFeedbackComposer::replyState(
        m_replyText, ModFeedbackComposer::canReply(m_selectedDetail, m_selectedID, m_detailIsAuthoritative));
}

void ModFeedbackSurfaceModel::show(std::exception_ptr error)
{
    // An error replaces any earlier status message.
    m_statusMessage = ModFeedbackStatusMessage::error(std::move(error));
    if (m_view)
        m_view->renderStatus();
}

void ModFeedbackSurfaceModel::showSuccess(const ModFeedbackStatusMessage &message)
{
    // Success clears the banner; its message is shown only as a toast, and only when a view is
    // attached.
    m_statusMessage.reset();
    if (m_view) {
        m_view->renderStatus();
        m_view->showToast(message.text());
    }
}

void ModFeedbackSurfaceModel::select(std::optional<std::int64_t> id, bool rebuildThreads)
{
    // Choosing the current selection again skips the draft swap and every redraw.
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    // The detail survives only when it already belongs to the new id; otherwise it is dropped and
    // reply stays disabled until a detail arrives.
    if (!id || !m_selectedDetail || m_selectedDetail->id != *id) {
        m_selectedDetail.reset();
        m_detailIsAuthoritative = false;
    }
    // The reply text becomes the draft stored for the new selection, which may be none.
    m_replyText = m_drafts.draft(id);
    if (!m_view)
        return;
    m_view->setReplyFieldText(m_replyText);
    // Callers that redraw the history themselves right after, like loadHistory, pass false.
    if (rebuildThreads)
        m_view->renderHistory();
    m_view->renderDetail();
}

void ModFeedbackSurfaceModel::replaceHistoryItem(const ModFeedbackDetail &detail)
{
    // The history is redrawn only when replace reports a change.
    if (m_history.replace(detail) && m_view)
        m_view->renderHistory();
}

void ModFeedbackSurfaceModel::clearAccountContent()
{
    // Thread content goes, but reply drafts and the current reply text are kept.
    m_history.clear();
    m_selectedID.reset();
    m_selectedDetail.reset();
    m_detailIsAuthoritative = false;
    if (m_view) {
        m_view->renderHistory();
        m_view->renderDetail();
    }
}

QCoro::Task<void> ModFeedbackSurfaceModel::reloading(Self self, std::optional<std::int64_t> selecting,
                                                     std::stop_token token)
{
    // Lock, start the awaited task, then release the lock before suspending, so the model is not
    // kept alive across the await; after it, lock again.
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    QCoro::Task<void> refreshing = model->m_authentication.refresh();
    model.reset();
    co_await std::move(refreshing);
    model = self.lock();
    if (!model)
        co_return;
    // Signed out after the refresh: the account's content is cleared and no history is requested.
    if (!model->m_authentication.isSignedIn()) {
        model->clearAccountContent();
        co_return;
    }
    model.reset();
    // A reload always starts again from the first page.
    QCoro::Task<void> loading = loadHistory(self, true, selecting, token);
    co_await std::move(loading);
}

QCoro::Task<void> ModFeedbackSurfaceModel::loadHistory(Self self, bool reset, std::optional<std::int64_t> selecting,
                                                       std::stop_token token)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    // beginLoad gives the page to fetch; reset true starts from the first page.
    ModFeedbackHistoryLoad load = model->m_history.beginLoad(reset);
    // The client is copied out so the request can go on after the model lock is released.
    const std::shared_ptr<ModFeedbackClient> client = model->m_client;
    model.reset();
    try {
        QCoro::Task<ModFeedbackPageUpdates> opening =
            client->listUpdates(load.page, ModFeedbackHistory::pageSize, std::nullopt);
        const ModFeedbackPageUpdates updates = co_await std::move(opening);
        // Each update the stream yields is applied in turn; the stream ending, the model going or
        // a stop request ends the load.
        while (true) {
            QCoro::Task<std::optional<ModFeedbackPageUpdate>> reading = updates.next(token);
            const std::optional<ModFeedbackPageUpdate> update = co_await std::move(reading);
            model = self.lock();
            if (!update || !model || token.stop_requested())
                co_return;
            model->m_history.apply(load, update->page);
            const std::optional<std::int64_t> selection =
                model->m_history.selectable(selecting ? selecting : model->m_selectedID);
            model->select(selection, false);
            if (model->m_view)
                model->m_view->renderHistory();
            // The conversation is loaded once per history load, on the first update that has a
            // selection, and the loop waits for it before reading the next update. Without a
            // selection the empty detail is drawn.
            if (selection && !load.hasLoadedConversation) {
                load.hasLoadedConversation = true;
                model.reset();
                QCoro::Task<void> conversation = loadDetail(self, *selection, token);
                co_await std::move(conversation);
            } else if (!selection && model->m_view) {
                model->m_view->renderDetail();
            }
            model.reset();
        }
    } catch (const PlatformAsync::CancellationError &) {
        co_return;
    } catch (const ModFeedbackClientError &) {
        model = self.lock();
        if (model && !token.stop_requested())
            model->show(std::current_exception());
    }
}

QCoro::Task<void> ModFeedbackSurfaceModel::signingIn(Self self, std::stop_token token)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    // Only account errors are caught here; the returned bool is ignored.
    QCoro::Task<bool> authenticating = model->m_authentication.authenticateIfNeeded();
    model.reset();
    std::exception_ptr failure;
    try {
        co_await std::move(authenticating);
    } catch (const ModAccountClientError &) {
        failure = std::current_exception();
    }
    // A failed sign-in is reported. After a successful one, the history is loaded from the first
    // page.
    if (failure) {
        QCoro::Task<void> reporting = reportFailure(self, failure);
        co_await std::move(reporting);
        co_return;
    }
    QCoro::Task<void> loading = loadHistory(self, true, std::nullopt, token);
    co_await std::move(loading);
}

QCoro::Task<void> ModFeedbackSurfaceModel::loadDetail(Self self, std::int64_t id, std::stop_token token)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    // The current detail is marked non-authoritative before the first update arrives, which
    // disables replying while the load runs.
    model->m_detailIsAuthoritative = false;
    if (model->m_view)
        model->m_view->renderDetail();
    const std::shared_ptr<ModFeedbackClient> client = model->m_client;
    model.reset();
    try {
        QCoro::Task<ModFeedbackDetailUpdates> opening = client->detailUpdates(id);
        const ModFeedbackDetailUpdates updates = co_await std::move(opening);
        while (true) {
            QCoro::Task<std::optional<ModFeedbackDetailUpdate>> reading = updates.next(token);
            const std::optional<ModFeedbackDetailUpdate> update = co_await std::move(reading);
            model = self.lock();
            // A late answer never draws into another thread's conversation.
            if (!update || !model || token.stop_requested() || model->m_selectedID != id)
                co_return;
            // Each update replaces the detail; whether a reply is allowed follows the latest
            // update's isAuthoritative.
            model->m_selectedDetail = update->detail;
            model->m_detailIsAuthoritative = update->isAuthoritative;
            // The thread's row in the history is updated from the same detail.
            model->replaceHistoryItem(update->detail);
            if (model->m_view)
                model->m_view->renderDetail();
            model.reset();
        }
    } catch (const PlatformAsync::CancellationError &) {
        co_return;
    } catch (const ModFeedbackClientError &) {
        model = self.lock();
        if (model && !token.stop_requested() && model->m_selectedID == id)
            model->show(std::current_exception());
    }
}

QCoro::Task<void> ModFeedbackSurfaceModel::submitting(Self self, QString text, std::stop_token token)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    // The request captures the client and the text by value, because afterSignIn may call it
    // twice.
    std::function<QCoro::Task<ModFeedbackCreated>()> request = [client = model->m_client, text] {
        return client->create(text, std::nullopt);
    };
    model.reset();
    QCoro::Task<Outcome<ModFeedbackCreated>> sending = afterSignIn(authenticator(self), std::move(request));
    const Outcome<ModFeedbackCreated> outcome = co_await std::move(sending);
    // A failure is reported with no stop check; reportFailure itself does nothing once the model
    // is gone.
    if (const auto *failure = std::get_if<std::exception_ptr>(&outcome)) {
        QCoro::Task<void> reporting = reportFailure(self, *failure);
        co_await std::move(reporting);
        co_return;
    }
    const ModFeedbackCreated &created = std::get<ModFeedbackCreated>(outcome);
    model = self.lock();
    if (!model)
        co_return;
    // On success the compose text is emptied and the server's message shown as a toast. The
    // history then reloads from the first page, selecting and expanding the created thread.
    if (model->m_view)
        model->m_view->clearComposeText();
    model->showSuccess(ModFeedbackStatusMessage::server(created.message));
    model.reset();
    QCoro::Task<void> loading = loadHistory(self, true, created.id, token);
    co_await std::move(loading);
}

QCoro::Task<void> ModFeedbackSurfaceModel::replying(Self self, std::int64_t id, QString text, std::stop_token token)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    std::function<QCoro::Task<ModFeedbackDetail>()> request = [client = model->m_client, id, text] {
        return client->reply(id, text);
    };
    model.reset();
    QCoro::Task<Outcome<ModFeedbackDetail>> sending = afterSignIn(authenticator(self), std::move(request));
    const Outcome<ModFeedbackDetail> outcome = co_await std::move(sending);
    model = self.lock();
    // A superseded reply, or one to a thread the user has left, changes nothing and shows nothing.
    if (!model || token.stop_requested() || model->m_selectedID != id)
        co_return;
    if (const auto *failure = std::get_if<std::exception_ptr>(&outcome)) {
        model.reset();
        QCoro::Task<void> reporting = reportFailure(self, *failure);
        co_await std::move(reporting);
        co_return;
    }
    const ModFeedbackDetail &answer = std::get<ModFeedbackDetail>(outcome);
    // A reply's answer is taken as authoritative. The thread's draft is removed and the reply
    // field emptied.
    model->m_selectedDetail = answer;
    model->m_detailIsAuthoritative = true;
    model->replaceHistoryItem(answer);
    model->m_drafts.remove(id);
    model->m_replyText.clear();
    if (model->m_view) {
        model->m_view->setReplyFieldText(QString());
        model->m_view->renderDetail();
    }
    model->showSuccess(ModFeedbackStatusMessage::localized(Key::replySent));
}

std::function<QCoro::Task<bool>()> ModFeedbackSurfaceModel::authenticator(Self self)
{
    // Wraps the weak self so afterSignIn can sign in again on each pass.
    return [self] { return authenticating(self); };
}

QCoro::Task<bool> ModFeedbackSurfaceModel::authenticating(Self self)
{
    // Without the page no sign-in opens; the request that follows fails for want of a session and shows nowhere.
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return false;
    // Its result reaches afterSignIn as signedInNow.
    QCoro::Task<bool> authenticating = model->m_authentication.authenticateIfNeeded();
    model.reset();
    co_return co_await std::move(authenticating);
}

QCoro::Task<void> ModFeedbackSurfaceModel::reportFailure(Self self, std::exception_ptr failure)
{
    std::shared_ptr<ModFeedbackSurfaceModel> model = self.lock();
    if (!model)
        co_return;
    // The sign-in state is refreshed before the error is shown, so the page matches the session. A
    // failure that is the user cancelling sign-in is not shown.
    QCoro::Task<void> refreshing = model->m_authentication.refresh();
    model.reset();
    co_await std::move(refreshing);
    model = self.lock();
    if (model && !ModFeedbackAuthentication::isSignInCancellation(failure))
        model->show(failure);
}
