#include "FeedbackTestSupport.h"

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/EditableTextArea.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <CoreUI/WindowStack/WindowStackController.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackL10n.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/RunTask.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;

const QString grace = QStringLiteral("grace@example.com");
const QString password = QStringLiteral("Secret_1");

// The kit's views carry no meta-object of their own: found by object name in the window, then cast.
template<typename View>
View *viewNamed(const QZPageStackWindowController &window, const char *name)
{
    auto *view = dynamic_cast<View *>(window.window()->findChild<QWidget *>(QString::fromLatin1(name)));
    EXPECT_NE(view, nullptr) << name;
    return view;
}

bool isShown(const QZPageStackWindowController &window, const char *name)
{
    QCoreApplication::processEvents();
    const QWidget *view = window.window()->findChild<QWidget *>(QString::fromLatin1(name));
    return view && view->isVisible();
}

// The support window's feedback page over everything real but the stores: the account runtime with its e-mail login
// pages on the same window, the feedback client and the stand-in backend. The page starts signed out.
class FeedbackPageEndToEnd : public ::testing::Test
{
protected:
    FeedbackPageEndToEnd()
    {
        QZCMSResponseCache::removeAll();
        ModAccountRuntime::Dependencies dependencies;
        dependencies.httpClient = http;
        dependencies.diagnostics = QZDiagnosticRecorder(diagnostics);
        dependencies.accountStore = std::make_shared<QZInMemorySecureValueStore>();
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        runtime = runTask(ModAccountRuntime::create(environment, ModAccountRuntime::emailLogin(window), true,
                                                    ModAccountDefaultClient::Handlers::none(), dependencies));
        controller = std::make_unique<ModFeedbackSurfaceController>(
            std::make_shared<ModFeedbackDefaultClient>(environment, services().accountClient, http, nullptr,
                                                       QZDiagnosticRecorder(diagnostics)),
            services().loginCoordinator, ModFeedbackWindowConfiguration::standard(QStringLiteral("Feedback"), false));
        window.setRoot(controller->makeRootPage(QZFormPageMetrics(), &window));
        window.present();
    }

    ~FeedbackPageEndToEnd() override
    {
        runtime->cancel();
        controller.reset();
        EXPECT_TRUE(FeedbackTesting::waitForAnsweredRequests(*diagnostics, backend));
    }

    const ModAccountRuntime::Services &services() const { return runtime->services(); }
    bool settled() const { return !controller->model()->runner().isRunning(); }
    bool onFeedbackPage() const { return window.pageIDs() == QStringList{QStringLiteral("feedback.root")}; }
    bool onLoginPage() const { return window.pageIDs().contains(QStringLiteral("account.login")); }
    std::optional<ModAccountSession> session() const
    {
        return runTask(services().accountClient->currentState()).session;
    }

    // What a user meets on the login page: nothing covers it, and its fields take keys.
    void expectLoginPageUsable()
    {
        EXPECT_FALSE(controller->model()->runner().activePresentation().has_value());
        EXPECT_FALSE(isShown(window, "QZBlockingProgressOverlay"));
        QLineEdit *email = viewNamed<QZTextInputView>(window, "account.login.email")->preferredFirstResponder();
        BerthixKeyboard::typeInto(email, QStringLiteral("x"));
        EXPECT_EQ(email->text(), QStringLiteral("x"));
        email->clear();
    }

    // A new address: the stand-in mails a code, and the page asks for it and a password twice.
    void registerOnLoginPage(const QString &address)
    {
        QLineEdit *email = viewNamed<QZTextInputView>(window, "account.login.email")->preferredFirstResponder();
        BerthixKeyboard::typeInto(email, address);
        BerthixKeyboard::pressKey(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return !backend.server().emailCodes().mailedCodes(address).isEmpty(); }));
        ASSERT_TRUE(runUntil([&] { return isShown(window, "account.login.code"); }));
        BerthixKeyboard::typeInto(viewNamed<QZOneTimeCodeInputView>(window, "account.login.code")->backingField(),
                                  backend.server().emailCodes().mailedCodes(address).last());
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(window, "account.login.password")->preferredFirstResponder(), password);
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(window, "account.login.confirmPassword")->preferredFirstResponder(), password);
        QTest::mouseClick(viewNamed<QZBusyButton>(window, "account.login.primary"), Qt::LeftButton);
    }

    // A known address: the page asks for its password.
    void signInOnLoginPage(const QString &address)
    {
        QLineEdit *email = viewNamed<QZTextInputView>(window, "account.login.email")->preferredFirstResponder();
        BerthixKeyboard::typeInto(email, address);
        BerthixKeyboard::pressKey(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return isShown(window, "account.login.password"); }));
        BerthixKeyboard::typeInto(
            viewNamed<QZTextInputView>(window, "account.login.password")->preferredFirstResponder(), password);
        QTest::mouseClick(viewNamed<QZBusyButton>(window, "account.login.primary"), Qt::LeftButton);
    }

    void compose(const QString &text)
    {
        BerthixKeyboard::typeInto(viewNamed<QZEditableTextArea>(window, "ModFeedback.ComposeText")->textView(), text);
    }

    QString composeText() const
    {
        return viewNamed<QZEditableTextArea>(window, "ModFeedback.ComposeText")->stringValue();
    }

    // A new user's first feedback: sent signed out, the sign-up on the window, and the thread open and answerable.
    std::int64_t signUpWithAThread()
    {
        EXPECT_TRUE(runUntil([&] { return settled(); }));
        compose(QStringLiteral("The Dock forgets my spacers"));
        BerthixKeyboard::clickAt(viewNamed<QZButton>(window, "ModFeedback.Submit"));
        EXPECT_TRUE(runUntil([&] { return onLoginPage() && isShown(window, "account.login.email"); }));
        registerOnLoginPage(grace);
        EXPECT_TRUE(
            runUntil([&] { return onFeedbackPage() && settled() && controller->model()->isDetailAuthoritative(); }));
        return controller->model()->selectedID().value_or(0);
    }

    // A reply that needs a sign-in: one press of the button opens it on the window, with no banner over the page.
    void replySigningIn(const QString &text)
    {
        BerthixKeyboard::typeInto(viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->textField(), text);
        BerthixKeyboard::clickAt(viewNamed<QZButton>(window, "ModFeedback.Reply"));
        ASSERT_TRUE(runUntil([&] { return onLoginPage() && isShown(window, "account.login.email"); }));
        expectLoginPageUsable();
        signInOnLoginPage(grace);
        ASSERT_TRUE(runUntil([&] { return onFeedbackPage() && settled(); }));
    }

    QStringList replies(const QString &accountNo, std::int64_t thread)
    {
        QStringList contents;
        const std::optional<BackendStandIn::BackendFeedbackThread> stored =
            backend.server().feedback().thread(accountNo, thread);
        if (stored) {
            for (const BackendStandIn::BackendFeedbackMessage &message : stored->messages)
                contents << message.content;
        }
        return contents;
    }

    int feedbackCreates()
    {
        int creates = 0;
        for (const BackendStandIn::SeenRequest &request : backend.server().seenRequests())
            creates += request.method == QStringLiteral("POST") && request.path == QStringLiteral("/v1/feedback");
        return creates;
    }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    BackendStandIn::TemporaryBackend backend;
    const QZAppEnvironment environment = backend.environment();
    const std::shared_ptr<QZURLSessionHTTPClient> http = std::make_shared<QZURLSessionHTTPClient>();
    const std::shared_ptr<QZRecordingDiagnosticSink> diagnostics = std::make_shared<QZRecordingDiagnosticSink>();
    QZPageStackWindowController window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
    std::unique_ptr<ModAccountRuntime> runtime;
    std::unique_ptr<ModFeedbackSurfaceController> controller;
};

// The whole road a new user takes: the history asks them to sign in, the e-mail login registers the address with the
// code the stand-in mailed, and the signed-in page sends feedback and shows the support's answer under it.
TEST_F(FeedbackPageEndToEnd, ANewUserSignsInByEmailSubmitsAndSeesTheAnswer)
{
    ASSERT_TRUE(runUntil([&] { return settled() && isShown(window, "ModFeedback.HistoryAuthentication"); }));

    QTest::mouseClick(viewNamed<QZInlineStatusBanner>(window, "ModFeedback.HistoryAuthentication")->actionButton(),
                      Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return onLoginPage(); }));
    registerOnLoginPage(grace);
    ASSERT_TRUE(runUntil([&] { return onFeedbackPage() && settled(); }));
    EXPECT_FALSE(isShown(window, "ModFeedback.HistoryAuthentication"));
    EXPECT_TRUE(isShown(window, "ModFeedback.HistoryEmpty"));
    const std::optional<ModAccountSession> signedIn = session();
    ASSERT_TRUE(signedIn.has_value());

    compose(QStringLiteral("Spacers stay after a profile switch"));
    QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Submit"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    const QList<BackendStandIn::BackendFeedbackThread> threads =
        backend.server().feedback().threads(signedIn->accountNo);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(controller->model()->selectedID(), threads.first().id);
    EXPECT_TRUE(isShown(window, "ModFeedback.ThreadPanel"));

    ASSERT_TRUE(backend.server().feedback().addMessage(signedIn->accountNo, threads.first().id, QStringLiteral("ADMIN"),
                                                       QStringLiteral("Which spacers?")));
    BerthixKeyboard::typeInto(viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->textField(),
                              QStringLiteral("The small ones"));
    QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Reply"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    // Rows added to a shown view appear on the next turn.
    QCoreApplication::processEvents();
    int messageRows = 0;
    for (const QWidget *row : window.window()->findChildren<QWidget *>(QStringLiteral("ModFeedback.MessageRow")))
        messageRows += row->isVisible() ? 1 : 0;
    EXPECT_EQ(messageRows, 2) << "the support's answer and the reply under the thread's own text";
    EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
}

// Sending while signed out opens the sign-in on the same window: it must take the user's keys and clicks, and the
// feedback typed before goes out once the account exists, without a second press.
TEST_F(FeedbackPageEndToEnd, SendingSignedOutSignsInOnTheWindowAndSendsTheFeedbackOnce)
{
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    compose(QStringLiteral("The Dock forgets my spacers"));
    QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Submit"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return onLoginPage() && isShown(window, "account.login.email"); }));
    expectLoginPageUsable();

    registerOnLoginPage(grace);
    ASSERT_TRUE(runUntil([&] { return onFeedbackPage() && settled(); }));
    const std::optional<ModAccountSession> signedIn = session();
    ASSERT_TRUE(signedIn.has_value());
    const QList<BackendStandIn::BackendFeedbackThread> threads =
        backend.server().feedback().threads(signedIn->accountNo);
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads.first().content, QStringLiteral("The Dock forgets my spacers"));
    EXPECT_EQ(feedbackCreates(), 1);
    EXPECT_EQ(controller->model()->selectedID(), threads.first().id);
    EXPECT_EQ(composeText(), QString());
    EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
    EXPECT_FALSE(isShown(window, "QZBlockingProgressOverlay"));
}

// Closing the sign-in is the user changing their mind: nothing is sent, nothing is shown as an error, the text stays.
TEST_F(FeedbackPageEndToEnd, ClosingTheSignInStartedBySendingSendsNothingAndKeepsTheText)
{
    ASSERT_TRUE(runUntil([&] { return settled(); }));
    compose(QStringLiteral("The Dock forgets my spacers"));
    QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Submit"), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return onLoginPage() && isShown(window, "account.login.email"); }));
    expectLoginPageUsable();

    QTest::mouseClick(window.window()->findChild<QAbstractButton *>(QStringLiteral("CorePageStackBackButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return onFeedbackPage() && settled(); }));
    EXPECT_EQ(composeText(), QStringLiteral("The Dock forgets my spacers"));
    EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
    EXPECT_FALSE(isShown(window, "QZBlockingProgressOverlay"));
    EXPECT_TRUE(isShown(window, "ModFeedback.HistoryAuthentication"));
    EXPECT_EQ(feedbackCreates(), 0);
    EXPECT_FALSE(session().has_value());
}

// A reply after the session went (signed out elsewhere) takes the same road: sign in on the window, then the reply
// goes out once, to the thread the user was answering.
TEST_F(FeedbackPageEndToEnd, ReplyingAfterTheSessionWentSignsInOnTheWindowAndRepliesOnce)
{
    const std::int64_t thread = signUpWithAThread();
    const QString accountNo = session()->accountNo;
    runTask(services().accountClient->logout());
    ASSERT_FALSE(session().has_value());

    replySigningIn(QStringLiteral("Still there"));
    EXPECT_EQ(replies(accountNo, thread).count(QStringLiteral("Still there")), 1)
        << replies(accountNo, thread).join(u'|').toStdString();
    EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
}

// The server may end the session while the page still holds it (signed out everywhere); the refused reply then opens
// the sign-in at the first press, as a signed-out reply does, instead of a banner asking to sign in.
TEST_F(FeedbackPageEndToEnd, AReplyWhoseSessionTheServerEndedSignsInAtTheFirstPress)
{
    const std::int64_t thread = signUpWithAThread();
    const QString accountNo = session()->accountNo;
    backend.server().accounts().endSessions(accountNo);

    replySigningIn(QStringLiteral("Still there"));
    EXPECT_EQ(replies(accountNo, thread).count(QStringLiteral("Still there")), 1)
        << replies(accountNo, thread).join(u'|').toStdString();
    EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
    EXPECT_FALSE(isShown(window, "ModFeedback.HistoryAuthentication"));
}

// The sign-in that a send or a reply opens covers the page while its text waits; closing the support window then asks,
// on the window, whether to discard the text, as closing it over the page itself does. Keep Editing keeps the window,
// the sign-in and the text; Discard lets the window go with the sign-in and sends nothing.
TEST_F(FeedbackPageEndToEnd, ClosingTheWindowOverTheSignInOfASendOrAReplyAsksAboutTheWaitingText)
{
    const struct
    {
        const char *name;
        std::function<void()> openSignIn;
        // Where the waiting text stands.
        const char *field;
    } rows[] = {
        {"send",
         [&] {
             ASSERT_TRUE(runUntil([&] { return settled(); }));
             compose(QStringLiteral("The Dock forgets my spacers"));
             BerthixKeyboard::clickAt(viewNamed<QZButton>(window, "ModFeedback.Submit"));
         },
         "ModFeedback.ComposeText"},
        {"reply",
         [&] {
             signUpWithAThread();
             runTask(services().accountClient->logout());
             BerthixKeyboard::typeInto(viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->textField(),
                                       QStringLiteral("Still there"));
             BerthixKeyboard::clickAt(viewNamed<QZButton>(window, "ModFeedback.Reply"));
         },
         "ModFeedback.ReplyField"},
    };
    // The support window, which has a sidebar, answers its close button by asking its window stack to dismiss it,
    // every page's guard asked; without a sidebar this window's close button would only pop the sign-in.
    const auto closeWindow = [&] {
        window.windowStack().dismiss(window.nodeID(), QZWindowStackDismissReason::closeButton);
    };
    const auto feedbackPosts = [&] {
        int posts = 0;
        for (const BackendStandIn::SeenRequest &request : backend.server().seenRequests())
            posts +=
                request.method == QStringLiteral("POST") && request.path.startsWith(QStringLiteral("/v1/feedback"));
        return posts;
    };
    // Read in the page's own view: while the sign-in covers it, the page is in no window.
    const auto textOf = [&](const char *name) {
        QWidget *view = controller->pageView()->findChild<QWidget *>(QString::fromLatin1(name));
        if (const auto *area = dynamic_cast<QZEditableTextArea *>(view))
            return area->stringValue();
        const auto *field = dynamic_cast<QZTextInputView *>(view);
        return field ? field->stringValue() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    // The question's button with the title, once the question shows on the window.
    const auto answer = [&](ModFeedbackL10n::Key title) {
        QZButton *button = nullptr;
        EXPECT_TRUE(runUntil([&] {
            const QZModalPresenter *sheets = QZModalPresenter::attached(window.window());
            if (!sheets || !sheets->isPresenting() || !sheets->sheetWindow()->isVisible())
                return false;
            for (QZButton *shown : sheets->sheetWindow()->findChildren<QZButton *>())
                if (shown->isVisible() && shown->text() == ModFeedbackL10n::resolve(title))
                    button = shown;
            return button != nullptr;
        })) << "no question on the window";
        if (button)
            BerthixKeyboard::clickAt(button);
        return button != nullptr;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.openSignIn();
        ASSERT_TRUE(runUntil([&] { return onLoginPage() && isShown(window, "account.login.email"); }));
        const int postsBefore = feedbackPosts();
        const QString waiting = textOf(row.field);
        ASSERT_FALSE(waiting.isEmpty());

        closeWindow();
        ASSERT_TRUE(answer(ModFeedbackL10n::Key::keepEditing));
        // The close ends once the question has been answered.
        ASSERT_TRUE(runUntil([&] {
            return !QZModalPresenter::attached(window.window())->isPresenting()
                   && !window.windowStack().isTransitioning();
        }));
        EXPECT_TRUE(window.window()->isVisible());
        EXPECT_TRUE(onLoginPage());
        EXPECT_EQ(textOf(row.field), waiting);

        closeWindow();
        ASSERT_TRUE(answer(ModFeedbackL10n::Key::discard));
        EXPECT_TRUE(runUntil([&] { return !window.window()->isVisible() && settled(); }));
        EXPECT_EQ(textOf(row.field), QString());
        EXPECT_EQ(feedbackPosts(), postsBefore) << "nothing sent";
        EXPECT_FALSE(session().has_value());
        window.present();
    }
}

// Typing in the reply field changes its counter and its button, never the row the field stands in: the focus stays,
// and every key lands in the field.
TEST_F(FeedbackPageEndToEnd, AReplyIsTypedWithTheFocusStayingInTheField)
{
    signUpWithAThread();
    auto *reply = viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField");
    BerthixKeyboard::typeInto(reply->textField(), QStringLiteral("hello world"));
    EXPECT_EQ(reply->stringValue(), QStringLiteral("hello world"));
    EXPECT_EQ(QApplication::focusWidget(), reply->textField());
    EXPECT_TRUE(viewNamed<QZButton>(window, "ModFeedback.Reply")->isEnabled());
    EXPECT_FALSE(isShown(window, "QZAsyncDialog")) << "no key reached the window";
}

// Tab in the message and in the reply goes on to the next control and Shift+Tab comes back; neither types a tab.
TEST_F(FeedbackPageEndToEnd, TabAndShiftTabLeaveTheMessageAndTheReplyWithoutTypingATab)
{
    signUpWithAThread();
    auto *composeView = viewNamed<QZEditableTextArea>(window, "ModFeedback.ComposeText")->textView();
    auto *replyField = viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->textField();
    const struct
    {
        const char *name;
        QWidget *field;
        std::function<QString()> text;
    } rows[] = {
        {"message", composeView, [&] { return composeText(); }},
        {"reply", replyField,
         [&] { return viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->stringValue(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        BerthixKeyboard::typeInto(row.field, QStringLiteral("Spacers"));
        QWidget *next = BerthixKeyboard::pressKey(Qt::Key_Tab);
        EXPECT_NE(next, row.field) << BerthixKeyboard::describe(next).toStdString();
        EXPECT_NE(next, nullptr);
        EXPECT_EQ(BerthixKeyboard::pressKey(Qt::Key_Tab, Qt::ShiftModifier), row.field);
        EXPECT_EQ(row.text(), QStringLiteral("Spacers"));
    }
}

} // namespace
