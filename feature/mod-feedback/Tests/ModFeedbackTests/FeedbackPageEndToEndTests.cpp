#include "FeedbackTestSupport.h"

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
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackSurfaceController.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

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

void type(QLineEdit *line, const QString &text)
{
    line->setFocus();
    QTest::keyClicks(line, text);
}

bool isShown(const QZPageStackWindowController &window, const char *name)
{
    QCoreApplication::processEvents();
    const QWidget *view = window.window()->findChild<QWidget *>(QString::fromLatin1(name));
    return view && view->isVisible();
}

// The whole road a new user takes: the history asks them to sign in, the e-mail login registers the address with the
// code the stand-in mailed, and the signed-in page sends feedback and shows the support's answer under it. Everything
// but the stores runs for real: the account runtime and its pages, the feedback client and the stand-in backend.
TEST(FeedbackPageEndToEnd, ANewUserSignsInByEmailSubmitsAndSeesTheAnswer)
{
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    BackendStandIn::TemporaryBackend backend;
    QZCMSResponseCache::removeAll();
    const QZAppEnvironment environment = backend.environment();
    const auto http = std::make_shared<QZURLSessionHTTPClient>();
    const auto diagnostics = std::make_shared<QZRecordingDiagnosticSink>();
    ModAccountRuntime::Dependencies dependencies;
    dependencies.httpClient = http;
    dependencies.diagnostics = QZDiagnosticRecorder(diagnostics);
    dependencies.accountStore = std::make_shared<QZInMemorySecureValueStore>();
    dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
    QZPageStackWindowController window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
    const auto runtime = runTask(ModAccountRuntime::create(environment, ModAccountRuntime::emailLogin(window), true,
                                                           ModAccountDefaultClient::Handlers::none(), dependencies));
    const ModAccountRuntime::Services &services = runtime->services();
    {
        ModFeedbackSurfaceController controller(
            std::make_shared<ModFeedbackDefaultClient>(environment, services.accountClient, http, nullptr,
                                                       QZDiagnosticRecorder(diagnostics)),
            services.loginCoordinator, ModFeedbackWindowConfiguration::standard(QStringLiteral("Feedback"), false));
        const auto settled = [&] { return !controller.model()->runner().isRunning(); };
        window.setRoot(controller.makeRootPage());
        window.present();
        ASSERT_TRUE(runUntil([&] { return settled() && isShown(window, "ModFeedback.HistoryAuthentication"); }));

        QTest::mouseClick(viewNamed<QZInlineStatusBanner>(window, "ModFeedback.HistoryAuthentication")->actionButton(),
                          Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return window.pageIDs().contains(QStringLiteral("account.login")); }));
        QLineEdit *email = viewNamed<QZTextInputView>(window, "account.login.email")->preferredFirstResponder();
        type(email, grace);
        QTest::keyClick(email, Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return !backend.server().emailCodes().mailedCodes(grace).isEmpty(); }));
        ASSERT_TRUE(runUntil([&] { return isShown(window, "account.login.code"); }));
        type(viewNamed<QZOneTimeCodeInputView>(window, "account.login.code")->backingField(),
             backend.server().emailCodes().mailedCodes(grace).last());
        type(viewNamed<QZTextInputView>(window, "account.login.password")->preferredFirstResponder(), password);
        type(viewNamed<QZTextInputView>(window, "account.login.confirmPassword")->preferredFirstResponder(), password);
        QTest::mouseClick(viewNamed<QZBusyButton>(window, "account.login.primary"), Qt::LeftButton);
        ASSERT_TRUE(
            runUntil([&] { return window.pageIDs() == QStringList{QStringLiteral("feedback.root")} && settled(); }));
        EXPECT_FALSE(isShown(window, "ModFeedback.HistoryAuthentication"));
        EXPECT_TRUE(isShown(window, "ModFeedback.HistoryEmpty"));
        const std::optional<ModAccountSession> session = runTask(services.accountClient->currentState()).session;
        ASSERT_TRUE(session.has_value());

        QTest::keyClicks(viewNamed<QZEditableTextArea>(window, "ModFeedback.ComposeText")->textView(),
                         QStringLiteral("Spacers stay after a profile switch"));
        QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Submit"), Qt::LeftButton);
        ASSERT_TRUE(runUntil(settled));
        const QList<BackendStandIn::BackendFeedbackThread> threads =
            backend.server().feedback().threads(session->accountNo);
        ASSERT_EQ(threads.size(), 1);
        EXPECT_EQ(controller.model()->selectedID(), threads.first().id);
        EXPECT_TRUE(isShown(window, "ModFeedback.ThreadPanel"));

        ASSERT_TRUE(backend.server().feedback().addMessage(session->accountNo, threads.first().id,
                                                           QStringLiteral("ADMIN"), QStringLiteral("Which spacers?")));
        type(viewNamed<QZTextInputView>(window, "ModFeedback.ReplyField")->textField(),
             QStringLiteral("The small ones"));
        QTest::mouseClick(viewNamed<QZButton>(window, "ModFeedback.Reply"), Qt::LeftButton);
        ASSERT_TRUE(runUntil(settled));
        // Rows added to a shown view appear on the next turn.
        QCoreApplication::processEvents();
        int messageRows = 0;
        for (const QWidget *row : window.window()->findChildren<QWidget *>(QStringLiteral("ModFeedback.MessageRow")))
            messageRows += row->isVisible() ? 1 : 0;
        EXPECT_EQ(messageRows, 2) << "the support's answer and the reply under the thread's own text";
        EXPECT_FALSE(isShown(window, "ModFeedback.Status"));
        runtime->cancel();
    }
    EXPECT_TRUE(FeedbackTesting::waitForAnsweredRequests(*diagnostics, backend));
}

} // namespace
