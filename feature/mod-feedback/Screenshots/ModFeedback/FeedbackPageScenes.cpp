// Scenes of the feedback page for the screenshot program: a signed-in user's history with one thread expanded into
// its conversation, and the compose panel holding a draft.

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUIScreenshots/ScreenshotScenes.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModFeedback/ModFeedbackClient.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>

namespace {

// Builds one message of a thread: sender and time are read as Latin-1 literals, and the content is
// kept as given.
ModFeedbackMessage message(const char *sender, const char *time, const QString &content)
{
    ModFeedbackMessage result;
    result.senderType = QString::fromLatin1(sender);
    result.createTime = QString::fromLatin1(time);
    result.content = content;
    return result;
}

// The thread's own content is its first message's text, so the list entry shows the opening
// message; the list must hold at least one message, because first() is read before the list is
// moved away.
ModFeedbackDetail thread(std::int64_t id, std::int64_t status, QList<ModFeedbackMessage> messages)
{
    ModFeedbackDetail detail;
    detail.id = id;
    detail.status = status;
    detail.content = messages.first().content;
    detail.messages = std::move(messages);
    return detail;
}

// The backend of a user with three threads, answering at once.
class SceneFeedbackClient final : public ModFeedbackClient
{
public:
    // Creating answers a default-constructed result, whatever the text or type.
    QCoro::Task<ModFeedbackCreated> create(QString, std::optional<std::int64_t>) override { co_return {}; }
    QCoro::Task<ModFeedbackPage> list(std::int64_t, std::int64_t, std::optional<std::int64_t>) override
    {
        // Every page request, whatever its page, count or type, answers the same three threads
        // with a total of 3.
        co_return ModFeedbackPage{3, m_threads, 0, 20};
    }
    // Threads are stored newest first with ids 3, 2, 1, so 3 - id turns id 3 into index 0 and id 1
    // into index 2.
    QCoro::Task<ModFeedbackDetail> detail(std::int64_t id) override { co_return m_threads.at(3 - int(id)); }
    // A reply changes nothing here: the reply text is dropped, and the thread answers as stored.
    QCoro::Task<ModFeedbackDetail> reply(std::int64_t id, QString) override { co_return m_threads.at(3 - int(id)); }

private:
    // One thread per status: a replied thread with an exchange of three messages, a pending thread
    // with the user's single message, and a closed thread with an answer.
    QList<ModFeedbackDetail> m_threads{
        thread(3, ModFeedbackDetail::statusReplied,
               {message("USER", "2026-12-11 09:12:40",
                        QStringLiteral("After switching profiles the Dock keeps the old spacers until I log out.")),
                message("ADMIN", "2026-12-11 14:03:05",
                        QStringLiteral("Thanks! Does it happen with the stand-alone spacers or the small ones?")),
                message("USER", "2026-12-11 15:20:11", QStringLiteral("Only the small ones."))}),
        thread(2, ModFeedbackDetail::statusPending,
               {message("USER", "2026-12-08 18:44:02", QStringLiteral("Could the icon styles keep my custom icons?"))}),
        thread(1, ModFeedbackDetail::statusClosed,
               {message("USER", "2026-11-30 08:00:00", QStringLiteral("The restore window stays open.")),
                message("ADMIN", "2026-12-01 10:30:00", QStringLiteral("Fixed in 1.2, thank you."))}),
    };
};

// A signed-in account that never changes.
class SceneAccountClient final : public ModAccountClient
{
public:
    // Every reading, login and refresh answers the same ready state with a session, so the page's
    // authentication finds the user signed in and never runs the sign-in flow.
    QCoro::Task<ModAccountState> currentState() override { co_return state(); }
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override
    {
        // The provider is available, so a signed-out page would offer sign-in rather than call it
        // impossible.
        co_return ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail"));
    }
    QCoro::Task<ModAccountState> login() override { co_return state(); }
    QCoro::Task<ModAccountState> refreshEntitlement() override { co_return state(); }
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation, std::stop_token) override
    {
        co_return state();
    }
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override { co_return state(); }
    QCoro::Task<void> invalidateUnauthorizedSession() override { co_return; }
    QCoro::Task<void> logout() override { co_return; }
    QCoro::Task<void> deleteAccount() override { co_return; }

private:
    // Built afresh on each call; the session being present is what isSignedIn() checks.
    static ModAccountState state()
    {
        ModAccountState state;
        state.status = ModAccountStatus::ready;
        state.session = ModAccountSession{QStringLiteral("berthix"), QStringLiteral("1001"), QStringLiteral("token"),
                                          QStringLiteral("EMAIL"),   QStringLiteral("Ada"),  std::nullopt};
        return state;
    }
};

class FeedbackPageScene final : public QWidget
{
public:
    // The controller gets the scene's feedback client, a login coordinator over the fixed account
    // whose callback ignores its flag, and the standard window configuration.
    FeedbackPageScene()
        : m_controller(
            std::make_shared<SceneFeedbackClient>(),
            std::make_shared<ModAccountLoginCoordinator>(std::make_shared<SceneAccountClient>(), [](bool) {}),
            ModFeedbackWindowConfiguration::standard(QStringLiteral("Feedback"), true))
    {
        // Holding the root page's shared pointer in a member keeps it for as long as the scene
        // exists.
        m_page = m_controller.makeRootPage();
        auto *layout = new QVBoxLayout(this);
        // With no margins, the page view fills the captured widget edge to edge.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller.pageView());
        setMinimumSize(720, 1180);
        // appear() starts the page's loading, and settle() lets it run before thread 3, the first
        // of the list, is selected; a second settle() lets the detail load before the compose
        // field is filled.
        m_controller.model()->appear();
        settle();
        m_controller.model()->setFeedback(3, true);
        settle();
        // The kit's views carry no meta-object of their own: found by name, then cast.
        auto *compose = dynamic_cast<QZEditableTextArea *>(
            m_controller.pageView()->findChild<QWidget *>(QStringLiteral("ModFeedback.ComposeText")));
        // As typed, so the counter and the submit button follow.
        compose->textView()->setPlainText(
            QStringLiteral("The menu-bar item shows the warning symbol although the Dock is in sync."));
    }

private:
    // Pumps events while the model's runner reports work, but at most 50 turns, so a runner that
    // never stops cannot keep the constructor from returning.
    void settle()
    {
        for (int turn = 0; turn < 50 && m_controller.model()->runner().isRunning(); ++turn)
            QApplication::processEvents();
    }

    // Declared before m_page, so it is built before makeRootPage() is called on it and destroyed
    // after m_page.
    ModFeedbackSurfaceController m_controller;
    std::shared_ptr<QZPage> m_page;
};

// Registers the scene under "feedback-page"; each call of the factory builds a new scene.
const QZScreenshotSceneRegistration scenes{{
    {QStringLiteral("feedback-page"), [] { return std::unique_ptr<QWidget>(new FeedbackPageScene); }},
}};

} // namespace
