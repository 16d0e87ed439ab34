#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <CoreUI/Content/IdentitySummaryView.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/Page.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <ModUser/ModUserAccountSurfaceController.h>
#include <ModUser/ModUserL10n.h>

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using BerthixTesting::runUntil;

// The section over the real account runtime, whose client talks to a stand-in backend that knows the stored session.
class AccountSectionOnTheRuntime : public testing::Test
{
protected:
    AccountSectionOnTheRuntime()
    {
        backend.accounts().create({QStringLiteral("1001"), environment.identity().backendAppID, QStringLiteral("EMAIL"),
                                   QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                                  QStringLiteral("Secret_1"));
        backend.accounts().addSession(QStringLiteral("1001"), QStringLiteral("token-1"));
        store->setValue(
            ModAccountSessionVault::itemKey,
            QJsonDocument(QJsonObject{{QStringLiteral("session"), stored.toJson()}}).toJson(QJsonDocument::Compact));
        ModAccountRuntime::Dependencies dependencies;
        dependencies.httpClient = std::make_shared<QZURLSessionHTTPClient>();
        dependencies.accountStore = store;
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        runtime = runTask(ModAccountRuntime::create(environment, ModAccountRuntime::emailLogin(window), true,
                                                    ModAccountDefaultClient::Handlers::none(), dependencies));
    }

    std::unique_ptr<ModUserAccountSurfaceController> makeController() const
    {
        const ModAccountRuntime::Services &services = runtime->services();
        return std::make_unique<ModUserAccountSurfaceController>(
            services.accountClient, services.accountRefreshCoordinator, services.accountStateObserver,
            ModUserAccountWindowConfiguration{QStringLiteral("Account"), QString(), std::nullopt, std::nullopt},
            services.loginCoordinator);
    }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    BackendStandIn::TemporaryBackend backend;
    const QZAppEnvironment environment = backend.environment();
    const ModAccountSession stored{environment.identity().backendAppID,
                                   QStringLiteral("1001"),
                                   QStringLiteral("token-1"),
                                   QStringLiteral("EMAIL"),
                                   QStringLiteral("Ada"),
                                   std::nullopt};
    const std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    QZPageStackWindowController window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
    std::unique_ptr<ModAccountRuntime> runtime;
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

} // namespace
