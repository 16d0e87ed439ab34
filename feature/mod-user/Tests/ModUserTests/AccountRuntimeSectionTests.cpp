#include "AccountRuntimeTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <CoreUI/Components/BusyButton.h>
#include <CoreUI/Components/OneTimeCodeInputView.h>
#include <CoreUI/Components/TextInputView.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Content/InlineStatusBanner.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserIdentityPresentation.h>
#include <ModUser/ModUserL10n.h>

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;

// The section over the real account runtime, whose client talks to a stand-in backend that knows the stored session.
class AccountSectionOnTheRuntime
    : public testing::Test
    , protected ModUserTesting::AccountRuntimeOverBackend
{
protected:
    explicit AccountSectionOnTheRuntime(bool signedIn = true)
        : AccountRuntimeOverBackend(signedIn)
    {
    }

    std::unique_ptr<ModUserAccountSurfaceController> makeController() const
    {
        const ModAccountRuntime::Services &services = runtime->services();
        return std::make_unique<ModUserAccountSurfaceController>(
            services.accountClient, services.accountRefreshCoordinator, services.accountStateObserver,
            ModUserAccountWindowConfiguration{QStringLiteral("Account"), QString(), std::nullopt, std::nullopt},
            services.loginCoordinator);
    }
};

TEST_F(AccountSectionOnTheRuntime, LogoutClearsTheStoredSessionAndTheSectionOffersSignInAgain)
{
    {
        const std::unique_ptr<ModUserAccountSurfaceController> controller = makeController();
        window.setRoot(controller->makePage(&window));
        window.present();
        ASSERT_TRUE(runUntil([&] { return controller->lastAccountState().status == ModAccountStatus::ready; }));
        EXPECT_EQ(controller->lastAccountState().session, stored);

        controller->requestLogout();
        ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
        ASSERT_TRUE(runUntil([&] { return !controller->lastAccountState().session.has_value(); }));
        EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
        bool offersSignIn = false;
        for (const QAbstractButton *button : controller->accountPageView()->findChildren<QAbstractButton *>())
            offersSignIn |=
                button->text() == ModUserL10n::resolve(ModUserL10n::Key::accountAccess) && button->isVisible();
        EXPECT_TRUE(offersSignIn);
        runtime->cancel();
    }
    // Tasks the controller and the runtime cancelled end on later turns.
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
}

// As the program ends: the runtime goes away while the event loop still turns, the section only after it has
// stopped, with no turn left for a task to end on. The section's state watcher must already have ended then, and
// nothing it held may keep the client alive.
TEST_F(AccountSectionOnTheRuntime, TheClientIsFreedWhenTheRuntimeAndThenTheSectionGoAway)
{
    const std::weak_ptr<ModAccountClient> client = runtime->services().accountClient;
    std::unique_ptr<ModUserAccountSurfaceController> controller = makeController();
    window.setRoot(controller->makePage(&window));
    window.present();
    ASSERT_TRUE(runUntil([&] { return controller->lastAccountState().status == ModAccountStatus::ready; }));

    runtime->cancel();
    runtime.reset();
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();
    controller.reset();

    EXPECT_TRUE(client.expired());
}

// Signed out, the section shown in its window, and a new user about to sign up by e-mail on the login pages that its
// Sign In pushes onto the window.
class SignUpOnTheRuntime : public AccountSectionOnTheRuntime
{
protected:
    SignUpOnTheRuntime()
        : AccountSectionOnTheRuntime(false)
    {
        window.setRoot(controller->makePage(&window));
        window.present();
    }
    ~SignUpOnTheRuntime() override
    {
        runtime->cancel();
        // Tasks the controller and the runtime cancelled end on later turns.
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }

    // The section's shown buttons with this title, as a user finds them.
    QList<QAbstractButton *> shownButtons(ModUserL10n::Key title) const
    {
        QList<QAbstractButton *> found;
        for (QAbstractButton *button : controller->accountPageView()->findChildren<QAbstractButton *>())
            if (button->text() == ModUserL10n::resolve(title) && button->isVisible())
                found.append(button);
        return found;
    }
    template<typename View>
    View *shownView(const char *name) const
    {
        auto *view = dynamic_cast<View *>(window.window()->findChild<QWidget *>(QString::fromLatin1(name)));
        return view && view->isVisible() ? view : nullptr;
    }
    // Sign In pressed in the section, until the login pages ask for the address.
    void openTheLoginPages()
    {
        ASSERT_TRUE(runUntil([&] { return shownButtons(ModUserL10n::Key::accountAccess).size() == 1; }));
        ASSERT_TRUE(BerthixKeyboard::activateWindow(window.window()));
        BerthixKeyboard::clickAt(shownButtons(ModUserL10n::Key::accountAccess).first());
        ASSERT_TRUE(runUntil([&] { return shownView<QZTextInputView>("account.login.email") != nullptr; }));
    }
    // The new address, then the mailed code and a new password twice, each typed into its field.
    void signUp()
    {
        BerthixKeyboard::typeInto(shownView<QZTextInputView>("account.login.email")->preferredFirstResponder(), grace);
        BerthixKeyboard::clickAt(shownView<QZBusyButton>("account.login.primary"));
        ASSERT_TRUE(runUntil([&] { return shownView<QZOneTimeCodeInputView>("account.login.code") != nullptr; }));
        const QStringList codes = backend.server().emailCodes().mailedCodes(grace);
        ASSERT_FALSE(codes.isEmpty());
        BerthixKeyboard::typeInto(shownView<QZOneTimeCodeInputView>("account.login.code")->backingField(),
                                  codes.last());
        BerthixKeyboard::typeInto(shownView<QZTextInputView>("account.login.password")->preferredFirstResponder(),
                                  QStringLiteral("Secret_2"));
        BerthixKeyboard::typeInto(
            shownView<QZTextInputView>("account.login.confirmPassword")->preferredFirstResponder(),
            QStringLiteral("Secret_2"));
        BerthixKeyboard::clickAt(shownView<QZBusyButton>("account.login.primary"));
    }

    const QString grace = QStringLiteral("grace@example.com");
    const std::unique_ptr<ModUserAccountSurfaceController> controller = makeController();
};

// The login pages wait on the user, and nothing loads: the identity bar that the program resolves from the account
// state goes on saying that nobody is signed in, rather than "Loading…" for as long as the page stays.
TEST_F(SignUpOnTheRuntime, WhileTheLoginPagesWaitTheIdentityBarSaysNobodyIsSignedIn)
{
    openTheLoginPages();
    for (int turn = 0; turn < 8; ++turn)
        QCoreApplication::processEvents();

    const ModUserIdentityPresentation identity = ModUserIdentityPresentation::resolve(
        QStringLiteral("Berthix"), runTask(runtime->services().accountClient->currentState()), true);
    EXPECT_EQ(identity.title, QStringLiteral("Sign In"));
    EXPECT_EQ(identity.status, QStringLiteral("Not signed in"));
    EXPECT_EQ(identity.statusTone, QZStatusTone::warning);
}

// The keyring's unlock prompt cancelled as the new account's sign-in is to be kept: the section names the keyring as
// the cause and says what to do, and Sign In is its one way on, with no Refresh that cannot help.
TEST_F(SignUpOnTheRuntime, AKeyringThatRefusesTheNewSignInIsNamedWithOneWayOn)
{
    store->failNext(QZInMemorySecureValueStore::Operation::write,
                    QZSecureStorageError(QZSecureStorageError::Kind::denied, QStringLiteral("prompt dismissed")));
    openTheLoginPages();
    signUp();
    ASSERT_TRUE(runUntil([&] { return !controller->isOperationRunning(); }));
    ASSERT_TRUE(runUntil([&] { return window.pageIDs() == QStringList{ModUserAccountSurfaceController::pageID}; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    const QZInlineStatusBanner *banner = controller->statusBanner();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(
        banner->content().message,
        QStringLiteral("The desktop's keyring refused to keep your sign-in, or none could be used. Unlock the "
                       "keyring when it asks (or install one, such as GNOME Keyring or KWallet), then try again."));
    EXPECT_EQ(shownButtons(ModUserL10n::Key::retry).size(), 0) << "a Refresh cannot mend the keyring";
    EXPECT_EQ(shownButtons(ModUserL10n::Key::accountAccess).size(), 1);
}

} // namespace
