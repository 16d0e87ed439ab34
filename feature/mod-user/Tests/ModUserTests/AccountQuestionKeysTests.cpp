#include "AccountRuntimeTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <CoreUI/Presentation/ModalPresenter.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserL10n.h>

#include <BackendStandIn/BackendAccounts.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/Keyboard.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runUntil;
using Key = ModUserL10n::Key;

struct QuestionCase
{
    const char *name;
    // The account page's button that asks.
    Key button;
};

const QuestionCase questions[] = {
    {"LogOut", Key::logout},
    {"DeleteAccount", Key::deleteAccount},
};

// A signed-in account page over the account runtime, whose client talks to a stand-in backend that knows the stored
// session, with both questions asked as the program configures them.
class AccountQuestionKeysTest
    : public testing::TestWithParam<QuestionCase>
    , protected ModUserTesting::AccountRuntimeOverBackend
{
protected:
    AccountQuestionKeysTest()
        : AccountRuntimeOverBackend(true)
    {
        const ModAccountRuntime::Services &services = runtime->services();
        const QString retained = QStringLiteral("Your profiles stay on this Mac.");
        controller = std::make_unique<ModUserAccountSurfaceController>(
            services.accountClient, services.accountRefreshCoordinator, services.accountStateObserver,
            ModUserAccountWindowConfiguration{
                QStringLiteral("Account"), QString(),
                ModUserAccountLogoutConfirmationConfiguration::standard(QStringLiteral("Berthix"), retained),
                ModUserAccountDeletionConfirmationConfiguration::standard(QStringLiteral("Berthix"), retained)},
            services.loginCoordinator);
        window.setRoot(controller->makePage(&window));
        window.present();
    }
    ~AccountQuestionKeysTest() override
    {
        controller.reset();
        runtime->cancel();
        // Tasks the controller and the runtime cancelled end on later turns.
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
    }

    QAbstractButton *accountButton(Key key) const
    {
        for (QAbstractButton *button : controller->accountPageView()->findChildren<QAbstractButton *>())
            if (button->text() == ModUserL10n::resolve(key) && button->isVisible())
                return button;
        return nullptr;
    }
    QDialog *sheet() const
    {
        QZModalPresenter *presenter = QZModalPresenter::attached(window.window());
        return presenter ? presenter->sheetWindow() : nullptr;
    }
    // The account and its session as the backend and this computer keep them.
    bool accountIsIntact()
    {
        return backend.accounts().authenticate(QStringLiteral("1001"), QStringLiteral("token-1")).has_value()
               && store->value(ModAccountSessionVault::itemKey).has_value()
               && controller->lastAccountState().session == stored;
    }

    std::unique_ptr<ModUserAccountSurfaceController> controller;
};

} // namespace

// Logging out and deleting the account open their question with the keys on Cancel: a Space cancels, and Return,
// which neither question answers, chooses nothing. The account stays signed in on this computer and at the service.
TEST_P(AccountQuestionKeysTest, TheKeysTheQuestionOpensWithKeepTheAccount)
{
    ASSERT_TRUE(runUntil([&] { return controller->lastAccountState().status == ModAccountStatus::ready; }));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Return");
        ASSERT_TRUE(runUntil([&] { return accountButton(GetParam().button) && !controller->isOperationRunning(); }));
        ASSERT_TRUE(BerthixKeyboard::activateWindow(window.window()));
        BerthixKeyboard::clickAt(accountButton(GetParam().button));
        ASSERT_TRUE(runUntil([&] { return sheet() && sheet()->isVisible(); })) << "no question shows";
        ASSERT_TRUE(BerthixKeyboard::activateWindow(sheet()));
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus ? focus->objectName().toStdString() : std::string(), "cancel")
            << "the question opens with the keys on " << BerthixKeyboard::describe(focus).toStdString();

        BerthixKeyboard::pressKey(key);
        if (key == Qt::Key_Return) {
            QCoreApplication::processEvents();
            EXPECT_NE(sheet(), nullptr) << "Return chooses nothing";
            BerthixKeyboard::pressKey(Qt::Key_Escape);
        }
        EXPECT_TRUE(runUntil([&] { return sheet() == nullptr; }));
        for (int turn = 0; turn < 8; ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(controller->isOperationRunning());
        EXPECT_TRUE(accountIsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(Account, AccountQuestionKeysTest, ::testing::ValuesIn(questions),
                         [](const auto &info) { return std::string(info.param.name); });
