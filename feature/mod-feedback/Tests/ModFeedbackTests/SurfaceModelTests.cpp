/*
 * Tests the feedback surface model end to end against a temporary backend. Each test stores
 * threads on the server, drives the model through appear, submit, reply, sign-in and thread
 * selection, and waits until the model's runner is idle. It then checks the model's state and what
 * a recording view was asked to draw. The fixture shares one fake account client between the
 * feedback client and the login coordinator, so changing its token or sign-in result changes what
 * both of them see.
 */
#include "FeedbackTestSupport.h"

#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackSurfaceModel.h>
#include <PlatformAsync/ManualClock.h>
#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using FeedbackTesting::FakeAccountClient;
using Banner = ModFeedbackAuthentication::Banner;

using FeedbackTesting::accountNo;

// What the page would draw, kept as the model asks for it.
class RecordingView final : public ModFeedbackSurfaceModel::View
{
public:
    // Records only the raw key, so a test can compare the whole sequence of progress calls as
    // plain strings.
    void presentProgress(ModFeedbackL10n::Key key, ModFeedbackOperationPresentation) override
    {
        progress.push_back(ModFeedbackL10n::rawValue(key));
    }
    // Each hide is stored as "done" in the same list, so one load reads as a pair, such as
    // "progress.history", "done".
    void hideProgress(ModFeedbackOperationPresentation) override { progress.push_back(QStringLiteral("done")); }
    void renderAuthentication() override {}
    void renderHistory() override {}
    void renderDetail() override {}
    void updateReplyState() override {}
    void renderStatus() override {}
    void showToast(const QString &message) override { toasts.push_back(message); }
    void clearComposeText() override { ++composeClears; }
    void setReplyFieldText(const QString &text) override { replyField = text; }

    std::vector<QString> progress;
    std::vector<QString> toasts;
    int composeClears = 0;
    QString replyField;
};

class SurfaceModelTest : public ::testing::Test
{
protected:
    // The backend signs the account in with token "fresh", and the fake client is given the same
    // token, so the model's first requests go out signed in.
    SurfaceModelTest()
    {
        FeedbackTesting::addSignedInAccount(backend, accountNo, QStringLiteral("fresh"));
        account->token = QStringLiteral("fresh");
        // Empties the shared response cache before this test's first request, so earlier cached
        // responses play no part.
        QZCMSResponseCache::removeAll();
        model->setView(&view);
    }
    // At teardown, every request that the diagnostic sink recorded must have had an answer from
    // the backend.
    ~SurfaceModelTest() override { EXPECT_TRUE(FeedbackTesting::waitForAnsweredRequests(*diagnostics, backend)); }

    // Writes a thread for the test account straight to the server, without going through the
    // model, and returns the id the server gives it.
    std::int64_t storedThread(const QString &content)
    {
        BackendStandIn::BackendFeedbackThread thread;
        thread.accountNo = accountNo;
        thread.content = content;
        return backend.server().feedback().create(thread);
    }
    // Returns the ids in the order the model's history lists them, so tests can check order as
    // well as membership.
    std::vector<std::int64_t> listedIDs() const
    {
        std::vector<std::int64_t> ids;
        for (const ModFeedbackDetail &detail : model->history().items())
            ids.push_back(detail.id);
        return ids;
    }
    // Spins the event loop until the model's runner stops. Tests assert on the result, so a runner
    // that never stops ends the test there.
    bool settle() const
    {
        return BerthixTesting::runUntil([this] { return !model->runner().isRunning(); });
    }
    // Gives an empty string when there is no status message, so tests can compare the result with
    // QString().
    QString status() const { return model->statusMessage() ? model->statusMessage()->text() : QString(); }

    BackendStandIn::TemporaryBackend backend;
    // The same account instance goes to the feedback client and to the login coordinator below, so
    // tests change sign-in state in one place.
    std::shared_ptr<FakeAccountClient> account = std::make_shared<FakeAccountClient>();
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    std::shared_ptr<QZRecordingDiagnosticSink> diagnostics = std::make_shared<QZRecordingDiagnosticSink>();
    std::shared_ptr<ModFeedbackSurfaceModel> model = ModFeedbackSurfaceModel::make(
        std::make_shared<ModFeedbackDefaultClient>(backend.environment(), account,
                                                   std::make_shared<QZURLSessionHTTPClient>(clock), nullptr,
                                                   QZDiagnosticRecorder(diagnostics)),
        std::make_shared<ModAccountLoginCoordinator>(account, [](bool) {}));
    RecordingView view;
};

} // namespace

// The newest thread comes first in the backend's list, so the created thread is listed before the
// older one.
TEST_F(SurfaceModelTest, SubmittingSelectsTheNewThreadAndAReplyArrivesInItsConversation)
{
    const std::int64_t older = storedThread(QStringLiteral("Older"));
    model->appear();
    ASSERT_TRUE(settle());
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{older}));

    model->submit(QStringLiteral("The Dock forgets my spacers."));
    ASSERT_TRUE(settle());
    const std::int64_t created = backend.server().feedback().threads(accountNo).first().id;
    EXPECT_EQ(listedIDs(), (std::vector<std::int64_t>{created, older}));
    EXPECT_EQ(model->selectedID(), created);
    EXPECT_TRUE(model->isDetailAuthoritative());
    EXPECT_EQ(view.toasts, (std::vector<QString>{QStringLiteral("Thank you for your feedback.")}));
    EXPECT_EQ(view.composeClears, 1);
    EXPECT_EQ(view.progress, (std::vector<QString>{QStringLiteral("progress.history"), QStringLiteral("done"),
                                                   QStringLiteral("progress.submitting"), QStringLiteral("done")}));

    // An admin message is added on the server behind the model's back. The reply's reload must
    // then bring it in: three messages, with the question second.
    ASSERT_TRUE(backend.server().feedback().addMessage(accountNo, created, QStringLiteral("ADMIN"),
                                                       QStringLiteral("Which version?")));
    model->editReply(QStringLiteral("1.2"));
    EXPECT_TRUE(model->replyState().isButtonEnabled);
    model->reply();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(model->selectedDetail());
    EXPECT_EQ(model->selectedDetail()->messages.size(), 3);
    EXPECT_EQ(model->selectedDetail()->messages.at(1).content, QStringLiteral("Which version?"));
    EXPECT_EQ(model->replyText(), QString());
    EXPECT_EQ(view.toasts.back(), ModFeedbackL10n::resolve(ModFeedbackL10n::Key::replySent));
    EXPECT_FALSE(model->holdsUnsentText(QString()));
}

TEST_F(SurfaceModelTest, SignedOutTheHistoryEmptiesAndACancelledSignInShowsNothing)
{
    storedThread(QStringLiteral("Older"));
    model->appear();
    ASSERT_TRUE(settle());
    ASSERT_EQ(model->history().items().size(), 1);

    // Clearing the token signs the account out, and appearing again must drop the history that was
    // listed before.
    account->token.reset();
    model->appear();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(model->history().items().isEmpty());
    EXPECT_FALSE(model->history().hasMore());
    EXPECT_EQ(model->authentication().banner(), Banner::signInOffered);

    // The sign-in result can be an error or a token. A cancelled sign-in leaves no status and
    // keeps the compose text, while a network failure does set a status.
    account->signIn = ModAccountClientError(ModAccountClientError::Kind::cancelled);
    model->submit(QStringLiteral("Hello"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(status(), QString()) << "the user closed the sign-in";
    EXPECT_EQ(view.composeClears, 0) << "the text stays";

    account->signIn = ModAccountClientError(ModAccountClientError::Kind::networkUnavailable);
    model->submit(QStringLiteral("Hello"));
    ASSERT_TRUE(settle());
    EXPECT_NE(status(), QString());

    account->signIn = QStringLiteral("fresh");
    model->signInForHistory();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model->authentication().banner(), Banner::hidden);
    EXPECT_EQ(model->history().items().size(), 1);
}

TEST_F(SurfaceModelTest, EachThreadKeepsItsDraftAndCollapsingCancelsItsLoad)
{
    const std::int64_t first = storedThread(QStringLiteral("First"));
    const std::int64_t second = storedThread(QStringLiteral("Second"));
    model->appear();
    ASSERT_TRUE(settle());

    model->setFeedback(first, true);
    ASSERT_TRUE(settle());
    model->editReply(QStringLiteral("for the first"));
    // Selecting another thread shows that thread's empty draft. The field stays disabled until the
    // thread's detail has loaded.
    model->setFeedback(second, true);
    EXPECT_EQ(view.replyField, QString());
    EXPECT_FALSE(model->replyState().isFieldEnabled) << "not before the backend's copy arrives";
    // Collapsing the thread that is loading stops the runner at once and clears the selection.
    model->setFeedback(second, false);
    EXPECT_FALSE(model->runner().isRunning());
    EXPECT_EQ(model->selectedID(), std::nullopt);
    model->setFeedback(first, true);
    // The first thread's draft comes back as soon as it is selected again, before any load
    // finishes.
    EXPECT_EQ(view.replyField, QStringLiteral("for the first"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(model->holdsUnsentText(QString()));

    // The argument stands for the compose field's text. After the reply drafts are discarded, an
    // empty one means nothing is unsent, and a non-empty one still counts.
    model->discardUnsentText();
    EXPECT_FALSE(model->holdsUnsentText(QString()));
    EXPECT_TRUE(model->holdsUnsentText(QStringLiteral("compose")));
}
