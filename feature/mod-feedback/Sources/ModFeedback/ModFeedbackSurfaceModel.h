#pragma once

#include <ModFeedback/ModFeedbackAuthentication.h>
#include <ModFeedback/ModFeedbackComposer.h>
#include <ModFeedback/ModFeedbackHistory.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackOperationRunner.h>

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

class ModAccountLoginCoordinator;
class ModFeedbackClient;

// The message of the feedback page's status banner: a text of the table, an error, or the backend's own words. Its
// text is worked out each time it is shown, in the language of that moment.
class ModFeedbackStatusMessage
{
public:
    static ModFeedbackStatusMessage localized(ModFeedbackL10n::Key key) { return ModFeedbackStatusMessage(key); }
    static ModFeedbackStatusMessage error(std::exception_ptr error) { return ModFeedbackStatusMessage(error); }
    static ModFeedbackStatusMessage server(QString text) { return ModFeedbackStatusMessage(std::move(text)); }

    QString text() const;

private:
    using Storage = std::variant<ModFeedbackL10n::Key, std::exception_ptr, QString>;
    explicit ModFeedbackStatusMessage(Storage storage)
        : m_storage(std::move(storage))
    {
    }
    Storage m_storage;
};

// Everything the feedback page does apart from drawing it: the history with its paging, the expanded thread and its
// conversation, the reply drafts, the sign-in state, submitting and replying, all through one operation runner.
// The page's views render what it holds when it tells them to. Held by std::shared_ptr: operations hold it weakly
// and end without effect once it is gone. Main thread only.
class ModFeedbackSurfaceModel : public std::enable_shared_from_this<ModFeedbackSurfaceModel>
{
public:
    // What the page draws; the model tells it when.
    class View
    {
    public:
        virtual ~View() = default;
        virtual void presentProgress(ModFeedbackL10n::Key key, ModFeedbackOperationPresentation presentation) = 0;
        virtual void hideProgress(ModFeedbackOperationPresentation presentation) = 0;
        virtual void renderAuthentication() = 0;
        // The thread panels and the list's state (empty state, load-more button).
        virtual void renderHistory() = 0;
        // The expanded conversation and the reply row.
        virtual void renderDetail() = 0;
        // What follows the reply text alone (its counter, the field's placeholder, the send button), leaving the
        // field itself as it is: the user may be typing in it.
        virtual void updateReplyState() = 0;
        // The status banner, hidden when the model has no message.
        virtual void renderStatus() = 0;
        virtual void showToast(const QString &message) = 0;
        virtual void clearComposeText() = 0;
        // Sets the reply field without its change callback.
        virtual void setReplyFieldText(const QString &text) = 0;
    };

    static std::shared_ptr<ModFeedbackSurfaceModel> make(std::shared_ptr<ModFeedbackClient> client,
                                                         std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator);
    ModFeedbackSurfaceModel(const ModFeedbackSurfaceModel &) = delete;
    ModFeedbackSurfaceModel &operator=(const ModFeedbackSurfaceModel &) = delete;

    // The view must outlive the model's use of it; none silences the model.
    void setView(View *view) { m_view = view; }

    // The page came on screen: the first page of the history is read again unless an operation runs.
    void appear();
    void reloadHistory(std::optional<std::int64_t> selecting);
    // Only while signed in and more pages exist.
    void loadMoreHistory();
    void signInForHistory();
    // Expands a thread and reads its conversation, or collapses it and cancels whatever runs.
    void setFeedback(std::int64_t id, bool expanded);
    // Sends the compose text as it is.
    void submit(const QString &text);
    // An edit of the reply field: the selected thread's draft follows it.
    void editReply(const QString &text);
    // Sends the reply field's text to the selected thread; only with the backend's copy of it.
    void reply();
    // The banner's action.
    void closeStatus();
    // Whether leaving would lose text: the compose text, a reply draft or the reply field holds more than blanks.
    bool holdsUnsentText(const QString &composeText) const;
    // Forgets the compose text, every reply draft and the reply field's text.
    void discardUnsentText();

    const ModFeedbackHistory &history() const { return m_history; }
    const ModFeedbackAuthentication &authentication() const { return m_authentication; }
    const ModFeedbackOperationRunner &runner() const { return m_runner; }
    std::optional<std::int64_t> selectedID() const { return m_selectedID; }
    const std::optional<ModFeedbackDetail> &selectedDetail() const { return m_selectedDetail; }
    bool isDetailAuthoritative() const { return m_detailIsAuthoritative; }
    const std::optional<ModFeedbackStatusMessage> &statusMessage() const { return m_statusMessage; }
    const QString &replyText() const { return m_replyText; }
    ModFeedbackComposer::ReplyState replyState() const;

private:
    using Self = std::weak_ptr<ModFeedbackSurfaceModel>;

    ModFeedbackSurfaceModel(std::shared_ptr<ModFeedbackClient> client,
                            std::shared_ptr<ModAccountLoginCoordinator> loginCoordinator);

    void endProgress(ModFeedbackOperationPresentation presentation);
    void show(std::exception_ptr error);
    void showSuccess(const ModFeedbackStatusMessage &message);
    void select(std::optional<std::int64_t> id, bool rebuildThreads);
    void replaceHistoryItem(const ModFeedbackDetail &detail);
    void clearAccountContent();

    static QCoro::Task<void> reloading(Self self, std::optional<std::int64_t> selecting, std::stop_token token);
    static QCoro::Task<void> loadHistory(Self self, bool reset, std::optional<std::int64_t> selecting,
                                         std::stop_token token);
    static QCoro::Task<void> signingIn(Self self, std::stop_token token);
    static QCoro::Task<void> loadDetail(Self self, std::int64_t id, std::stop_token token);
    static QCoro::Task<void> submitting(Self self, QString text, std::stop_token token);
    static QCoro::Task<void> replying(Self self, std::int64_t id, QString text, std::stop_token token);
    // Each call makes sure of a session through the model's sign-in state, while the model lives, and answers
    // whether the sign-in flow ran.
    static std::function<QCoro::Task<bool>()> authenticator(Self self);
    static QCoro::Task<bool> authenticating(Self self);
    // After a failed sign-in or request: the account state is read again, and the failure shown unless the user
    // closed the sign-in.
    static QCoro::Task<void> reportFailure(Self self, std::exception_ptr failure);

    std::shared_ptr<ModFeedbackClient> m_client;
    ModFeedbackAuthentication m_authentication;
    ModFeedbackOperationRunner m_runner;
    ModFeedbackHistory m_history;
    ModFeedbackReplyDrafts m_drafts;
    std::optional<std::int64_t> m_selectedID;
    std::optional<ModFeedbackDetail> m_selectedDetail;
    bool m_detailIsAuthoritative = false;
    std::optional<ModFeedbackStatusMessage> m_statusMessage;
    QString m_replyText;
    View *m_view = nullptr;
};
