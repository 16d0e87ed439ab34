/*
 * Tests the account section's controller against FakeAccount, which plays the account client, the
 * state stream and the refresh coordinator all at once. makeController sets the controller's page
 * as the window's root, presents the window and publishes the current state, so the section starts
 * from a known state. FakeAccount records each call by name. Once holdCalls is on, it parks
 * logout, deleteAccount and refreshAccount on a SharedResult until release, which lets a test look
 * at an operation while it is still running. turns() pumps the event loop so that resumed
 * coroutines can finish.
 */
#include <QApplication>
#include <QDialog>

#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Content/ProgressView.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserL10n.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/SharedResult.h>

#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BerthixTesting::runUntil;
using Reason = ModAccountRefreshReason;
using Presentation = ModUserAccountSurfaceController::OperationPresentation;

// Eight turns by default; a coroutine resumed from a queued event may need several turns to reach
// its end.
void turns(int count = 8)
{
    for (int turn = 0; turn < count; ++turn)
        QCoreApplication::processEvents();
}

// The account client, its state stream and its refresh coordinator, played by the test: each call is written down
// and may be held until the test lets it go.
class FakeAccount final
    : public ModAccountClient
    , public ModAccountStateObserving
    , public ModAccountRefreshCoordinating
{
public:
    // Each coroutine returns a copy through snapshot(), never the member itself.
    QCoro::Task<ModAccountState> currentState() override { co_return snapshot(); }
    QCoro::Task<ModAccountLoginProviderAvailability> loginProviderAvailability() override
    {
        co_return ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail"));
    }
    QCoro::Task<ModAccountState> login() override
    {
        calls.append(QStringLiteral("login"));
        // loginFailure stays set, so every later login fails the same way until the test changes
        // it.
        if (loginFailure)
            throw *loginFailure;
        co_return snapshot();
    }
    QCoro::Task<ModAccountState> refreshEntitlement() override
    {
        calls.append(QStringLiteral("refreshEntitlement"));
        co_return snapshot();
    }
    // This overload records nothing, so refreshes() never counts it.
    QCoro::Task<ModAccountState> refreshEntitlement(ModAccountRefreshPresentation, std::stop_token) override
    {
        co_return snapshot();
    }
    QCoro::Task<ModAccountState> recoverUnauthorizedSession() override { co_return snapshot(); }
    QCoro::Task<void> invalidateUnauthorizedSession() override { co_return; }
    QCoro::Task<void> logout() override
    {
        calls.append(QStringLiteral("logout"));
        // The state changes only after the hold, and nothing is published, so a subscriber sees
        // signed out only by asking again.
        co_await hold();
        state = ModAccountState::signedOut();
    }
    QCoro::Task<void> deleteAccount() override
    {
        calls.append(QStringLiteral("deleteAccount"));
        co_await hold();
        state = ModAccountState::signedOut();
    }
    QCoro::Task<ModAccountStateStream> stateUpdates() override
    {
        // Each subscription gets a new stream, and its sink is kept, so publish reaches every
        // subscriber made so far.
        auto [stream, sink] = ModAccountStateStream::make();
        sinks.push_back(sink);
        co_return std::move(stream);
    }
    QCoro::Task<ModAccountState> refreshAccount(ModAccountRefreshReason reason) override
    {
        // The reason is written by its raw number; the tests filter on strings such as
        // "refreshAccount 2".
        calls.append(QStringLiteral("refreshAccount %1").arg(ModAccountRefreshReasonRaw::toRaw(reason)));
        co_await hold();
        // Thrown after the hold and left set, so every later refresh fails too.
        if (refreshFailure)
            std::rethrow_exception(refreshFailure);
        co_return snapshot();
    }

    // Assigns the state, yields it to each sink, then turns the loop so the subscribers have
    // handled it before publish returns.
    void publish(const ModAccountState &published)
    {
        state = published;
        for (const ModAccountStateStream::Sink &sink : sinks)
            sink.yield(published);
        turns();
    }
    // Calls wait from now on, each until it is released.
    void holdCalls() { holding = true; }
    // Lets the call that started `index`th while holding go on; none: every call, and calls no longer wait.
    void release(std::optional<std::size_t> index = std::nullopt)
    {
        // Indexes count the held calls in the order they started, released ones included; at()
        // throws for an index never reached.
        if (index) {
            waiting.at(*index).resolve();
        } else {
            // Turned off first, so calls that start after the release do not wait.
            holding = false;
            for (const PlatformAsync::SharedResult<void> &call : waiting)
                call.resolve();
        }
        turns();
    }

    ModAccountState state;
    std::optional<ModAccountClientError> loginFailure;
    std::exception_ptr refreshFailure;
    // What the coroutines return: QCoro moves from a co_returned member, which would empty the state.
    ModAccountState snapshot() const { return state; }
    QStringList calls;

private:
    QCoro::Task<void> hold()
    {
        // Without holding, the call goes on at once and finishes without the test's help.
        if (!holding)
            co_return;
        // One result per held call. The copy kept in waiting is what release resolves to wake this
        // wait.
        const PlatformAsync::SharedResult<void> call;
        waiting.push_back(call);
        co_await call.wait();
    }

    bool holding = false;
    std::vector<PlatformAsync::SharedResult<void>> waiting;
    std::vector<ModAccountStateStream::Sink> sinks;
};

// A ready state for user 1001 named Ada, with no avatar URL.
ModAccountState signedIn()
{
    return {ModAccountStatus::ready,
            ModAccountSession{QStringLiteral("berthix"), QStringLiteral("1001"), QStringLiteral("token"),
                              QStringLiteral("EMAIL"), QStringLiteral("Ada"), std::nullopt},
            std::nullopt, std::nullopt};
}

// The section on a page of its own window, offscreen.
class AccountSectionTest : public ::testing::Test
{
protected:
    // Every test starts in light appearance and signed in; a test assigns account->state before
    // makeController to start elsewhere.
    AccountSectionTest()
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light);
        account->state = signedIn();
    }
    // Releases every held call so that no coroutine stays parked, then turns so they end before
    // the members go.
    ~AccountSectionTest() override
    {
        account->release();
        turns();
    }

    // By default the configuration asks for no logout or deletion confirmation.
    std::unique_ptr<ModUserAccountSurfaceController> makeController(ModUserAccountWindowConfiguration configuration = {
                                                                        QStringLiteral("Account"), QString(),
                                                                        std::nullopt, std::nullopt})
    {
        // One FakeAccount serves as the client, the refresh coordinator and the state observer.
        // The login coordinator's callback ignores its flag.
        auto controller = std::make_unique<ModUserAccountSurfaceController>(
            account, account, account, std::move(configuration),
            std::make_shared<ModAccountLoginCoordinator>(account, [](bool) {}));
        window.setRoot(controller->makePage(&window));
        window.present();
        turns();
        // Publishing the current state gives the section's stream a first value even though
        // nothing changed.
        account->publish(account->state);
        return controller;
    }
    // filter matches substrings, so this keeps every refreshAccount line, whatever its reason.
    QStringList refreshes() const { return account->calls.filter(QStringLiteral("refreshAccount")); }
    // Null while nothing has attached a presenter to the window.
    QZModalPresenter *presenter() const { return QZModalPresenter::attached(window.window()); }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    std::shared_ptr<FakeAccount> account = std::make_shared<FakeAccount>();
    QZPageStackWindowController window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
};

// The page is built once: a second makePage for another window with other metrics returns the same
// page, laid out with the first call's metrics.
TEST_F(AccountSectionTest, ThePageIsMadeOnceLaidOutWithTheMetricsOfTheFirstCall)
{
    ModUserAccountSurfaceController controller(account, account, account,
                                               {QStringLiteral("Account"), QString(), std::nullopt, std::nullopt},
                                               std::make_shared<ModAccountLoginCoordinator>(account, [](bool) {}));
    const QZFormPageMetrics first(480, 12, 8, 10, QZFormPageAlignment::leading);
    const std::shared_ptr<QZPage> page = controller.makePage(&window, first);
    QZPageStackWindowController other{QStringLiteral("other"), QStringLiteral("Other"), [] { return true; }};
    EXPECT_EQ(controller.makePage(&other, QZFormPageMetrics(900)), page);

    const auto *view = dynamic_cast<const QZPageSurfaceView *>(page->contentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageContentLayout(), first.pageContentLayout());
    EXPECT_EQ(controller.accountPageView(), page->contentView());
    // No makeController here, so the test cancels the controller's own work itself before it goes
    // away.
    controller.cancelPendingOperations();
}

TEST_F(AccountSectionTest, LogoutWithoutConfirmationRunsUnderTheBlockingSheet)
{
    const auto controller = makeController();
    // With calls held, the logout is still running when the checks below look, so its sheet and
    // blocking presentation are visible.
    account->holdCalls();
    controller->requestLogout();
    turns();

    ASSERT_NE(presenter(), nullptr);
    EXPECT_TRUE(presenter()->isPresenting());
    EXPECT_TRUE(account->calls.contains(QStringLiteral("logout")));
    EXPECT_EQ(controller->activeOperationPresentation(), Presentation::blockingMutation);

    account->release();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    // After logging out, the controller refreshes the account; the last recorded refresh carries
    // reason 7.
    EXPECT_EQ(refreshes().last(), QStringLiteral("refreshAccount 7"));
    EXPECT_FALSE(presenter()->isPresenting());
    EXPECT_FALSE(controller->statusBanner()->isVisible());
}

// A cancelled sign-in shows no banner. A refused one shows the service's message verbatim as plain
// text, so "<b>Refused.</b>" appears with its tags.
TEST_F(AccountSectionTest, ACancelledSignInShowsNoBannerAndAFailedOneDoes)
{
    account->state = ModAccountState::signedOut();
    const auto controller = makeController();
    account->loginFailure = ModAccountClientError(ModAccountClientError::Kind::cancelled);
    controller->signIn();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    EXPECT_FALSE(controller->statusBanner()->isVisible());

    account->loginFailure = ModAccountClientError::requestFailed(QStringLiteral("<b>Refused.</b>"));
    controller->signIn();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    EXPECT_TRUE(controller->statusBanner()->isVisible());
    EXPECT_EQ(controller->statusBanner()->content().message, QStringLiteral("<b>Refused.</b>"));
    EXPECT_EQ(controller->statusBanner()->messageLabel()->textFormat(), Qt::PlainText);
}

// The banner speaks to the user: a text of the table for each failure, the service's own words where it sent some,
// and never the client's developer description or an empty line.
TEST_F(AccountSectionTest, AFailedOperationShowsALocalizedNeverEmptyMessage)
{
    struct Case
    {
        const char *name;
        ModAccountClientError error;
        QString message;
    };
    // A server message of only blanks falls back to the generic text, just like an empty one.
    const QList<Case> cases = {
        {"unexpected failure", ModAccountClientError::Kind::unexpectedFailure,
         QStringLiteral("Something went wrong with the account. Try again.")},
        {"keyring", ModAccountClientError::Kind::secureStorage,
         QStringLiteral("The desktop's keyring refused to keep your sign-in, or none could be used. Unlock the keyring "
                        "when it asks (or install one, such as GNOME Keyring or KWallet), then try again.")},
        {"network", ModAccountClientError::Kind::networkUnavailable,
         QStringLiteral("The account service cannot be reached. Check the network connection and try again.")},
        {"server without words", ModAccountClientError::requestFailed(QString()),
         QStringLiteral("The account service refused the request. Try again later.")},
        {"server with blanks", ModAccountClientError::requestFailed(QStringLiteral("  ")),
         QStringLiteral("The account service refused the request. Try again later.")},
        {"server's words", ModAccountClientError::requestFailed(QStringLiteral("Too many attempts.")),
         QStringLiteral("Too many attempts.")},
    };
    account->state = ModAccountState::signedOut();
    const auto controller = makeController();
    // A single controller signs in once per case, and each failure replaces the banner's message.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        account->loginFailure = row.error;
        controller->signIn();
        ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
        EXPECT_TRUE(controller->statusBanner()->isVisible());
        EXPECT_EQ(controller->statusBanner()->content().message, row.message);
    }
}

// A second refresh while the first is held replaces it; letting the first end must not hide the
// second's progress.
TEST_F(AccountSectionTest, ARefreshReplacedByASecondKeepsTheSecondsProgress)
{
    const auto controller = makeController();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    account->holdCalls();
    controller->refresh();
    turns();
    controller->refresh();
    turns();
    // The first, cancelled, ends while the second still runs: the second's progress and disabled buttons stay.
    account->release(0);
    EXPECT_TRUE(controller->progressView()->isVisible());
    EXPECT_TRUE(controller->isOperationRunning());

    account->release();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    EXPECT_FALSE(controller->progressView()->isVisible());
    // Both calls reached the fake with reason 3 before the first was replaced.
    EXPECT_EQ(refreshes().filter(QStringLiteral("refreshAccount 3")).size(), 2);
}

// Setting the page again on the same window is not a new presentation, so there is still one
// refresh with reason 2. Hiding and showing the window again is a new one. Two activations while a
// refresh is held join into a single refresh with reason 1.
TEST_F(AccountSectionTest, FirstEntryRefreshesOncePerPresentationAndActivationsJoin)
{
    const auto controller = makeController();
    window.setRoot(controller->makePage(&window));
    turns();
    EXPECT_EQ(refreshes().filter(QStringLiteral("refreshAccount 2")).size(), 1);
    // Shown again after being closed: a new presentation.
    window.window()->hide();
    window.present();
    turns();
    EXPECT_EQ(refreshes().filter(QStringLiteral("refreshAccount 2")).size(), 2);

    account->holdCalls();
    controller->applicationDidBecomeActive();
    controller->applicationDidBecomeActive();
    turns();
    account->release();
    turns();
    EXPECT_EQ(refreshes().filter(QStringLiteral("refreshAccount 1")).size(), 1);
}

// After an activation refresh fails or is cancelled, the next activation refreshes again instead
// of joining the ended one. Calls are not held here, so each refresh throws at once.
TEST_F(AccountSectionTest, AnActivationRefreshThatFailsOrIsCancelledLetsTheNextActivationRefresh)
{
    const auto controller = makeController();
    const struct
    {
        const char *name;
        std::exception_ptr failure;
    } endings[] = {
        {"failed", std::make_exception_ptr(ModAccountClientError(ModAccountClientError::Kind::networkUnavailable))},
        {"cancelled", std::make_exception_ptr(PlatformAsync::CancellationError())},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        // Cleared per case; refreshFailure is replaced by the next case.
        account->calls.clear();
        account->refreshFailure = ending.failure;
        controller->applicationDidBecomeActive();
        turns();
        controller->applicationDidBecomeActive();
        turns();
        // One recorded refresh per activation.
        EXPECT_EQ(refreshes(), QStringList(2, QStringLiteral("refreshAccount 1")));
    }
}

// An offline state carrying a network failure shows a warning banner; a later signed-out state
// hides it and becomes the section's last state.
TEST_F(AccountSectionTest, TheSectionFollowsTheStateItIsSent)
{
    const auto controller = makeController({QStringLiteral("Account"), QString(), std::nullopt,
                                            ModUserAccountDeletionConfirmationConfiguration::standard(
                                                QStringLiteral("Berthix"), QStringLiteral("Profiles stay."))});
    QWidget *content =
        controller->accountPageView()->findChild<QWidget *>(QStringLiteral("ModUser.AccountSettingsContent"));
    ASSERT_NE(content, nullptr);
    account->publish({ModAccountStatus::offline, signedIn().session, std::nullopt,
                      ModAccountClientError(ModAccountClientError::Kind::networkUnavailable)});
    EXPECT_TRUE(controller->statusBanner()->isVisible());
    EXPECT_EQ(controller->statusBanner()->content().style, QZInlineStatusBannerStyle::warning);

    account->publish(ModAccountState::signedOut());
    EXPECT_FALSE(controller->statusBanner()->isVisible());
    EXPECT_EQ(controller->lastAccountState(), ModAccountState::signedOut());
}

// Retry shows only when offline, Delete only when a deletion confirmation is configured, and
// nothing while loading.
TEST_F(AccountSectionTest, TheActionsShownFollowTheStateAndTheDeletionNeedsItsConfirmation)
{
    const auto deletion = ModUserAccountDeletionConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                    QStringLiteral("Profiles stay."));
    const ModAccountClientError offline(ModAccountClientError::Kind::networkUnavailable);
    struct ActionsCase
    {
        const char *name;
        ModAccountState state;
        bool deletionConfigured;
        QStringList shown; // retry, logout, deletion, in that order
    };
    const QString retry = ModUserL10n::resolve(ModUserL10n::Key::retry);
    const QString logout = ModUserL10n::resolve(ModUserL10n::Key::logout);
    const QString deleteAccount = ModUserL10n::resolve(ModUserL10n::Key::deleteAccount);
    const ActionsCase cases[] = {
        {"offline without a failure",
         {ModAccountStatus::offline, signedIn().session, std::nullopt, std::nullopt},
         true,
         {retry, logout, deleteAccount}},
        {"offline with a failure",
         {ModAccountStatus::offline, signedIn().session, std::nullopt, offline},
         true,
         {retry, logout, deleteAccount}},
        {"ready", signedIn(), true, {logout, deleteAccount}},
        {"ready without a deletion confirmation", signedIn(), false, {logout}},
        {"offline without a deletion confirmation",
         {ModAccountStatus::offline, signedIn().session, std::nullopt, std::nullopt},
         false,
         {retry, logout}},
        {"loading", {ModAccountStatus::loading, signedIn().session, std::nullopt, std::nullopt}, true, {}},
    };
    for (const ActionsCase &c : cases) {
        SCOPED_TRACE(c.name);
        account->state = c.state;
        // Each case builds its own controller, which replaces the window's root page.
        const auto controller = makeController(
            {QStringLiteral("Account"), QString(), std::nullopt,
             c.deletionConfigured ? std::optional<ModUserAccountDeletionConfirmationConfiguration>(deletion)
                                  : std::nullopt});
        const QList<QZButton *> buttons = controller->accountPageView()->findChildren<QZButton *>();
        QStringList shown;
        // Looking titles up in a fixed order makes shown come out in that order, whatever the
        // layout order.
        for (const QString &title : {retry, logout, deleteAccount}) {
            if (std::any_of(buttons.cbegin(), buttons.cend(), [&title](const QZButton *button) {
                    return button->isVisible() && button->text() == title;
                }))
                shown.append(title);
        }
        EXPECT_EQ(shown, c.shown);
        // Cancels the case's work before the controller is destroyed at the end of the iteration.
        controller->cancelPendingOperations();
    }
}

// With a logout confirmation configured, the request only asks; Cancel closes the sheet without
// calling logout or changing the state.
TEST_F(AccountSectionTest, AConfirmationAnsweredWithCancelChangesNothing)
{
    const auto confirmation = ModUserAccountLogoutConfirmationConfiguration::standard(QStringLiteral("Berthix"),
                                                                                      QStringLiteral("Profiles stay."));
    const auto controller = makeController({QStringLiteral("Account"), QString(), confirmation, std::nullopt});
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    controller->requestLogout();
    ASSERT_TRUE(runUntil([&] { return presenter() && presenter()->isPresenting(); }));
    QZButton *cancel = nullptr;
    // Finds Cancel by its configured title; if several buttons match, the last one found wins.
    for (QZButton *button : presenter()->sheetWindow()->findChildren<QZButton *>())
        if (button->text() == confirmation.cancelTitle)
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(runUntil([&] { return !presenter()->isPresenting(); }));
    turns();

    EXPECT_FALSE(account->calls.contains(QStringLiteral("logout")));
    EXPECT_FALSE(controller->isOperationRunning());
    EXPECT_EQ(controller->lastAccountState(), signedIn());
}

} // namespace
