/*
 * Drives the e-mail login page through its presenter in an offscreen widget window, acting as a
 * user would with clicks and keystrokes, and checks what each prompt answers. A test asks the
 * presenter to prompt with a state (e-mail, password, registration or reset). PendingAnswer runs
 * the returned task in the background and collects its results, so the test can work the widgets
 * first and check the answers afterwards. Widgets are found by object name anywhere under the
 * window. A manual clock shared with the presenter moves the resend countdown only when a test
 * advances it. The fixture's destructor ends the flow, so a prompt still waiting is answered
 * before teardown.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/Button.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/RootSurfaceView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Components/TextLabel.h>
#include <CoreUI/Content/CheckboxView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/Design/ApplicationAppearance.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Design/SystemFonts.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountEmailLoginPagePresenter.h>
#include <ModAccount/ModAccountEmailLoginPageSession.h>
#include <ModAccount/ModAccountL10n.h>
#include <PlatformAsync/ManualClock.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>

#include <gtest/gtest.h>

namespace {

using Key = ModAccountL10n::Key;
using State = ModAccountEmailPromptState;
using Result = ModAccountEmailPromptResult;
using Reason = QZPageLeaveReason;

const QString ada = QStringLiteral("ada@example.com");
const QString password = QStringLiteral("Secret_1");

// Runs a fixed number of event-loop passes (eight by default) so queued signals and resumed
// coroutines settle. It waits for no particular condition; work that needs more passes than this
// is not seen.
void turns(int count = 8)
{
    for (int turn = 0; turn < count; ++turn)
        QCoreApplication::processEvents();
}

// A prompt whose answer the test waits for while the event loop runs.
class PendingAnswer
{
public:
    // m_answers is declared before m_runner, so it is built first and keep receives a live list.
    // The coroutine holds its own shared pointer, so results still land in the same list after
    // this object is moved out of ask.
    explicit PendingAnswer(QCoro::Task<Result> task)
        : m_answers(std::make_shared<QList<Result>>())
        , m_runner(keep(std::move(task), m_answers))
    {
    }

    // The answers so far, after letting queued work run.
    QList<Result> answers() const
    {
        // A prompt's result is appended only once the loop has resumed the awaiting coroutine, so
        // the loop turns before the list is read.
        turns();
        return *m_answers;
    }

private:
    // Appends the one result the task produces. Tests compare against a one-element list, so a
    // prompt that answered more than once would fail that check.
    static QCoro::Task<void> keep(QCoro::Task<Result> task, std::shared_ptr<QList<Result>> answers)
    {
        answers->append(co_await std::move(task));
    }

    std::shared_ptr<QList<Result>> m_answers;
    QCoro::Task<void> m_runner;
};

// Builds a Registration state for the test address with a delivery sequence, a resend countdown in
// seconds (60 by default) and an optional server message. The tests rely on the sequence: the same
// number keeps the typed code, while a higher one clears it.
State registration(int sequence, std::int64_t resend = 60, std::optional<QString> message = std::nullopt)
{
    return {State::Registration{{ada, resend, 1800, sequence, false, std::move(message)}}};
}

// A login page on a window of its own over a root page, offscreen, in the light appearance with the kit's font.
class EmailLoginPageTest : public ::testing::Test
{
protected:
    // Members are built in declaration order before this body runs: the design scope, the window,
    // the clock and then the presenter. The appearance and font are set before the root page is
    // made.
    EmailLoginPageTest()
    {
        CorvaneCoreUI::setApplicationAppearance(*qApp, CorvaneCoreUI::Appearance::light);
        QApplication::setFont(CorvaneCoreUI::systemFont(13, QFont::Normal));
        window.setRoot(QZSecondaryPage::make(QStringLiteral("root"), QStringLiteral("Account"), std::nullopt,
                                             new QZPageSurfaceView));
    }
    // A prompt still waiting is answered, and its answer delivered, before the test's loop stops turning.
    ~EmailLoginPageTest() override
    {
        // As the end-of-flow test shows, passing false answers a waiting prompt with Cancel and
        // closes a window the flow opened. The following turns let that Cancel reach the
        // PendingAnswer before it is destroyed.
        presenter.loginFlowDidFinish(false);
        turns();
    }

    ModAccountEmailLoginPageSession &session() const { return *presenter.pageSession(); }
    template<typename Widget>
    Widget *control(const char *name) const
    {
        // A missing name is reported as a failure that names the widget, and null is returned.
        Widget *found = window.window()->findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QZTextInputView *field(const char *name) const { return control<QZTextInputView>(name); }
    QZOneTimeCodeInputView *codeField() const { return control<QZOneTimeCodeInputView>("account.login.code"); }
    QZBusyButton *primary() const { return control<QZBusyButton>("account.login.primary"); }
    QZButton *resend() const { return control<QZButton>("account.login.resend"); }
    QZInlineStatusBanner *banner() const { return control<QZInlineStatusBanner>("account.login.banner"); }

    // Turns the loop after prompting so the page is pushed and laid out before the test touches
    // its widgets.
    PendingAnswer ask(State state)
    {
        PendingAnswer pending(presenter.prompt(QStringLiteral("Berthix"), std::move(state)));
        turns();
        return pending;
    }
    // As a person: a click into the field, everything in it selected, the text typed over it.
    void type(const char *name, const QString &text)
    {
        // Clicking moves focus the way a user's click would. The assertion stops the test if the
        // click did not focus the field and reports which widget has focus instead. Ctrl+A selects
        // the old text so the typed text replaces it, as the e-mail test relies on when it retypes
        // the address.
        QLineEdit *line = field(name)->preferredFirstResponder();
        BerthixKeyboard::clickAt(line);
        ASSERT_EQ(QApplication::focusWidget(), line)
            << BerthixKeyboard::describe(QApplication::focusWidget()).toStdString();
        BerthixKeyboard::pressKey(Qt::Key_A, Qt::ControlModifier);
        BerthixKeyboard::typeText(text);
    }
    void typeCode(const QString &code)
    {
        // The invisible field over the boxes takes the click on them.
        BerthixKeyboard::typeInto(codeField()->backingField(), code);
    }
    // Asks the top page's leave guard about the reason without popping anything, and returns its
    // verdict. The task is kept in a local so the coroutine stays alive until it sets answered and
    // runUntil stops.
    bool leaves(Reason reason)
    {
        bool answered = false;
        bool allowed = false;
        const auto guard = [&]() -> QCoro::Task<void> {
            allowed = co_await window.topPage()->requestLeave()(reason);
            answered = true;
        };
        QCoro::Task<void> asking = guard();
        BerthixTesting::runUntil([&] { return answered; });
        return allowed;
    }

    // Text size and the design scope are declared before the window, so they exist when the window
    // is built. Reverse destruction removes the presenter before the window it refers to.
    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    QZPageStackWindowController window{QStringLiteral("account"), QStringLiteral("Account"), [] { return true; }};
    // The test and the presenter share this clock, so advancing it here is the only thing that
    // ticks the countdown.
    std::shared_ptr<PlatformAsync::ManualClock> clock = std::make_shared<PlatformAsync::ManualClock>();
    ModAccountEmailLoginPagePresenter presenter{window, clock};
};

// A session built directly, with no prompt, shows the e-mail field and the primary button disabled
// until a state arrives.
TEST_F(EmailLoginPageTest, BeforeTheFirstPromptNothingCanBeSubmitted)
{
    ModAccountEmailLoginPageSession page(window, clock);
    QWidget *body = page.contentView();
    EXPECT_FALSE(body->findChild<QZTextInputView *>(QStringLiteral("account.login.email"))
                     ->preferredFirstResponder()
                     ->isEnabled());
    EXPECT_FALSE(body->findChild<QZBusyButton *>(QStringLiteral("account.login.primary"))->isEnabled());
}

// An address with no dot in its domain keeps the button disabled. The error appears only when
// Return is pressed, not while typing, and nothing is answered. The padded, mixed-case address is
// accepted and answered trimmed and lower-cased. Two Returns and a click produce one answer,
// because the first submit leaves the page busy with the field disabled.
TEST_F(EmailLoginPageTest, TheEmailPageAnswersOnceWithTheNormalisedAddress)
{
    PendingAnswer answer = ask({State::Email{QString(), std::nullopt}});
    EXPECT_EQ(window.pageIDs(), (QStringList{QStringLiteral("root"), QStringLiteral("account.login")}));
    EXPECT_EQ(window.topPage()->title(), ModAccountL10n::resolve(Key::titleAccountAccess));

    type("account.login.email", QStringLiteral("ada@example"));
    EXPECT_FALSE(primary()->isEnabled());
    EXPECT_FALSE(field("account.login.email")->inputState().isError());
    BerthixKeyboard::pressKey(Qt::Key_Return);
    EXPECT_EQ(field("account.login.email")->inputState(),
              QZInputState::error(ModAccountL10n::resolve(Key::errorInvalidEmail)));
    EXPECT_TRUE(answer.answers().isEmpty());

    type("account.login.email", QStringLiteral("  ADA@Example.com "));
    EXPECT_FALSE(field("account.login.email")->inputState().isError());
    EXPECT_TRUE(primary()->isEnabled());
    BerthixKeyboard::pressKey(Qt::Key_Return);
    BerthixKeyboard::pressKey(Qt::Key_Return);
    QTest::mouseClick(primary(), Qt::LeftButton);

    EXPECT_EQ(answer.answers(), QList<Result>{Result{Result::ContinueEmail{ada}}});
    EXPECT_EQ(field("account.login.email")->stringValue(), ada);
    EXPECT_TRUE(primary()->isBusy());
    EXPECT_FALSE(field("account.login.email")->preferredFirstResponder()->isEnabled());
}

// The server message is trimmed and shown as plain text, so its markup appears literally. A
// five-character password leaves the button disabled and shows an error on Return. Unchecking
// remember and then choosing forgot answers ForgotPassword carrying false.
TEST_F(EmailLoginPageTest, ThePasswordPageShowsTheRememberedPasswordAndTheServersMessageAsText)
{
    PendingAnswer first =
        ask({State::Password{ada, QStringLiteral("Remembered_1"), true, QStringLiteral(" <b>No.</b>\n")}});
    EXPECT_EQ(field("account.login.password")->stringValue(), QStringLiteral("Remembered_1"));
    EXPECT_TRUE(control<QZCheckboxView>("account.login.rememberPassword")->isOn());
    EXPECT_FALSE(field("account.login.email")->preferredFirstResponder()->isEnabled());
    EXPECT_TRUE(control<QZButton>("account.login.changeEmail")->isVisible());
    EXPECT_TRUE(banner()->isVisible());
    EXPECT_EQ(banner()->content(), (QZInlineStatusBannerContent{QZInlineStatusBannerStyle::error, std::nullopt,
                                                                QStringLiteral("<b>No.</b>"), std::nullopt}));
    EXPECT_EQ(banner()->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.topPage()->title(), ModAccountL10n::resolve(Key::titleSignIn));

    type("account.login.password", QStringLiteral("abcde"));
    EXPECT_FALSE(primary()->isEnabled());
    BerthixKeyboard::pressKey(Qt::Key_Return);
    EXPECT_TRUE(field("account.login.password")->inputState().isError());
    EXPECT_TRUE(first.answers().isEmpty());

    QTest::mouseClick(control<QZCheckboxView>("account.login.rememberPassword")->checkbox(), Qt::LeftButton);
    QTest::mouseClick(control<QZButton>("account.login.forgotPassword"), Qt::LeftButton);
    EXPECT_EQ(first.answers(), QList<Result>{Result{Result::ForgotPassword{false}}});

    // A message of only whitespace hides the banner. Change-email answers without leaving the
    // button busy.
    PendingAnswer second = ask({State::Password{ada, QString(), false, QStringLiteral(" \n ")}});
    EXPECT_FALSE(banner()->isVisible());
    QTest::mouseClick(control<QZButton>("account.login.changeEmail"), Qt::LeftButton);
    EXPECT_EQ(second.answers(), QList<Result>{Result{Result::ChangeEmail{}}});
    EXPECT_FALSE(primary()->isBusy());
}

// A rejection under the same sequence (1) keeps the code and password and returns focus to the
// code field. Sequence 2 clears only the code. A reset state clears the password and its error.
TEST_F(EmailLoginPageTest, CodeFieldsAreKeptForTheSameDeliveryAndClearedForANewOne)
{
    PendingAnswer first = ask(registration(1));
    typeCode(QStringLiteral("123456"));
    type("account.login.password", password);
    EXPECT_FALSE(primary()->isEnabled());
    type("account.login.confirmPassword", password);
    ASSERT_TRUE(primary()->isEnabled());
    QTest::mouseClick(primary(), Qt::LeftButton);
    const Result submitted{Result::SubmitRegistration{QStringLiteral("123456"), password, password, false}};
    EXPECT_EQ(first.answers(), QList<Result>{submitted});

    PendingAnswer rejected = ask(registration(1, 60, QStringLiteral("The code is not valid.")));
    EXPECT_EQ(codeField()->stringValue(), QStringLiteral("123456"));
    EXPECT_EQ(field("account.login.password")->stringValue(), password);
    EXPECT_EQ(QApplication::focusWidget(), codeField()->preferredFirstResponder());

    PendingAnswer resent = ask(registration(2));
    EXPECT_EQ(codeField()->stringValue(), QString());
    EXPECT_EQ(field("account.login.password")->stringValue(), password);
    EXPECT_EQ(field("account.login.confirmPassword")->stringValue(), password);

    PendingAnswer reset = ask({State::PasswordReset{{ada, 60, 1800, 2, true, std::nullopt}}});
    EXPECT_EQ(field("account.login.password")->stringValue(), QString());
    EXPECT_EQ(field("account.login.password")->inputState(), QZInputState::normal());
    EXPECT_EQ(window.topPage()->title(), ModAccountL10n::resolve(Key::titleResetPassword));
}

// Tab from the new password goes on to its confirmation: the reveal button beside it is no stop, so what the user
// types next is the confirmation.
TEST_F(EmailLoginPageTest, TabFromTheNewPasswordGoesOnToItsConfirmation)
{
    PendingAnswer answer = ask(registration(1));
    typeCode(QStringLiteral("123456"));
    type("account.login.password", password);
    // pressKey returns the widget focused after the key, which must be the confirmation field and
    // not the reveal button.
    QWidget *next = BerthixKeyboard::pressKey(Qt::Key_Tab);
    EXPECT_EQ(next, field("account.login.confirmPassword")->preferredFirstResponder())
        << BerthixKeyboard::describe(next).toStdString();
    BerthixKeyboard::typeText(password);
    EXPECT_EQ(field("account.login.confirmPassword")->stringValue(), password);
    EXPECT_EQ(field("account.login.password")->stringValue(), password);
    EXPECT_TRUE(primary()->isEnabled());
}

// With a 3-second countdown the title reads 3, 2 and 1 over three one-second advances, then the
// plain resend text. Clicks while the button is disabled answer nothing.
TEST_F(EmailLoginPageTest, TheResendCountdownTicksOnTheClockAndStopsWithTheEmailPage)
{
    PendingAnswer answer = ask(registration(1, 3));
    QStringList titles{resend()->text()};
    for (int second = 0; second < 3; ++second) {
        EXPECT_FALSE(resend()->isEnabled());
        QTest::mouseClick(resend(), Qt::LeftButton);
        clock->advance(std::chrono::seconds(1));
        turns();
        titles.append(resend()->text());
    }
    EXPECT_EQ(titles, (QStringList{ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(3)}),
                                   ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(2)}),
                                   ModAccountL10n::format(Key::actionResendCountdown, {std::int64_t(1)}),
                                   ModAccountL10n::resolve(Key::actionResend)}));
    EXPECT_TRUE(resend()->isEnabled());
    EXPECT_TRUE(answer.answers().isEmpty());
    QTest::mouseClick(resend(), Qt::LeftButton);
    EXPECT_EQ(answer.answers(), QList<Result>{Result{Result::ResendCode{}}});

    // A new delivery restarts it; the e-mail page stops it.
    PendingAnswer next = ask(registration(2, 5));
    // One pending wait on the clock after a new delivery with a 5-second countdown; the e-mail
    // state removes it and resets the remaining seconds to zero.
    EXPECT_EQ(clock->sleeperCount(), 1);
    PendingAnswer email = ask({State::Email{ada, std::nullopt}});
    turns();
    EXPECT_EQ(clock->sleeperCount(), 0);
    EXPECT_EQ(session().resendRemainingSeconds(), 0);
}

// While the submitted address is being worked on, every user-driven reason is refused and only
// programmatic leaving is allowed.
TEST_F(EmailLoginPageTest, ThePageCannotBeLeftWhileTheProviderWorks)
{
    PendingAnswer first = ask({State::Email{QString(), std::nullopt}});
    type("account.login.email", ada);
    QTest::mouseClick(primary(), Qt::LeftButton);
    for (const Reason reason :
         {Reason::backButton, Reason::closeButton, Reason::navigationSelection, Reason::returnHome, Reason::replaceTop})
        EXPECT_FALSE(leaves(reason));
    EXPECT_TRUE(leaves(Reason::programmatic));

    // The password prompt is not busy, so back is allowed, and popping the page answers the
    // waiting prompt with Cancel.
    PendingAnswer second = ask({State::Password{ada, QString(), false, std::nullopt}});
    EXPECT_TRUE(leaves(Reason::backButton));
    window.pop(Reason::backButton);
    BerthixTesting::runUntil([this] { return window.pageCount() == 1; });
    EXPECT_EQ(second.answers(), QList<Result>{Result{Result::Cancel{}}});
}

TEST_F(EmailLoginPageTest, APageThatLeftTheStackIsShownAgainAtTheNextPrompt)
{
    PendingAnswer first = ask({State::Email{QString(), std::nullopt}});
    type("account.login.email", ada);
    QTest::mouseClick(primary(), Qt::LeftButton);
    // Setting the root again drops the login page from the stack while its prompt's answer has
    // already been given.
    window.setRoot(window.rootPage());
    ASSERT_EQ(window.pageIDs(), QStringList{QStringLiteral("root")});

    PendingAnswer second = ask({State::Password{ada, QString(), false, std::nullopt}});
    BerthixTesting::runUntil([this] { return window.pageCount() == 2; });
    EXPECT_EQ(window.pageIDs(), (QStringList{QStringLiteral("root"), QStringLiteral("account.login")}));
    EXPECT_TRUE(field("account.login.password")->isVisible());
}

TEST_F(EmailLoginPageTest, TheEndOfAFlowAnswersTheWaitingPromptAndClosesTheWindowItOpened)
{
    // The window is hidden until the first prompt, and the presenter shows it.
    EXPECT_FALSE(window.window()->isVisible());
    PendingAnswer answer = ask({State::Email{QString(), std::nullopt}});
    EXPECT_TRUE(window.window()->isVisible());

    presenter.loginFlowDidFinish(false);
    turns();

    EXPECT_EQ(answer.answers(), QList<Result>{Result{Result::Cancel{}}});
    EXPECT_EQ(window.pageIDs(), QStringList{QStringLiteral("root")});
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_FALSE(presenter.isFlowActive());
    // Called after the flow has already ended; the fixture's destructor calls it once more.
    presenter.loginFlowDidFinish(true);
}

TEST_F(EmailLoginPageTest, AWindowThatWasOpenStaysOpenAtTheEndOfAFlow)
{
    // A window that was already visible before the prompt stays visible, though the login page is
    // still popped.
    window.present();
    turns();
    PendingAnswer answer = ask({State::Email{QString(), std::nullopt}});
    presenter.loginFlowDidFinish(true);
    turns();
    EXPECT_TRUE(window.window()->isVisible());
    EXPECT_EQ(window.pageIDs(), QStringList{QStringLiteral("root")});
}

} // namespace
