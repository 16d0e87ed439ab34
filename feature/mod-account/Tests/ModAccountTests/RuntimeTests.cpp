/*
 * Checks how the account runtime assembles its services. `build` injects an HTTP client, a
 * diagnostics recorder over the fixture's sink, and the fixture's secure store, plus login parts
 * that return the scripted provider and a callback appending each finished flow's success to
 * `flowEnds`. The cases show that one default client serves several roles, that the initial
 * snapshot is built without reading the store, that every login flow reports its end, and that a
 * disabled backend still yields usable services.
 */
#include "AccountTestSupport.h"

#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModAccount/ModAccountSessionVault.h>

namespace {

using namespace AccountTesting;
using BerthixTesting::runTask;

class AccountRuntimeTest : public AccountClientTest
{
protected:
    std::unique_ptr<ModAccountRuntime> build(bool backendEnabled = true)
    {
        ModAccountRuntime::Dependencies dependencies;
        dependencies.httpClient = std::make_shared<QZURLSessionHTTPClient>();
        dependencies.diagnostics = QZDiagnosticRecorder(sink);
        dependencies.accountStore = store;
        // Both values are captured by the lambdas below instead of through `this`.
        auto scripted = provider;
        auto finished = flowEnds;
        auto parts = [scripted, finished](const QZAppEnvironment &, const ModAccountRuntime::Dependencies &) {
            return ModAccountRuntime::LoginParts{scripted, [finished](bool succeeded) { finished->append(succeeded); }};
        };
        return runTask(ModAccountRuntime::create(backend.environment(), parts, backendEnabled,
                                                 ModAccountDefaultClient::Handlers::none(), dependencies));
    }

    // Shared with the login callback, so results appended during a flow are visible to the test.
    std::shared_ptr<QList<bool>> flowEnds = std::make_shared<QList<bool>>();
};

TEST_F(AccountRuntimeTest, TheServicesAreOneClientOverTheInjectedStoreAndTheSnapshotHoldsTheAvailability)
{
    storeSession(session(validToken));
    const auto runtime = build();
    const ModAccountRuntime::Services &services = runtime->services();

    // The client, the state observer and the debug snapshot provider resolve to the same
    // default-client object.
    EXPECT_EQ(dynamic_cast<ModAccountDefaultClient *>(services.accountClient.get()),
              dynamic_cast<ModAccountDefaultClient *>(services.accountStateObserver.get()));
    EXPECT_EQ(dynamic_cast<ModAccountDefaultClient *>(services.accountClient.get()),
              dynamic_cast<ModAccountDefaultClient *>(services.debugSnapshotProvider.get()));
    EXPECT_EQ(runtime->initialSnapshot().loginProviderAvailability,
              ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail")));
    // Building the runtime and its snapshot read nothing from the store; the first read comes with
    // `currentState` on the next line.
    EXPECT_EQ(store->calls(QZInMemorySecureValueStore::Operation::read), 0);
    EXPECT_EQ(runTask(services.accountClient->currentState()).session, session(validToken));
}

TEST_F(AccountRuntimeTest, TheLoginCoordinatorReportsTheEndOfEveryFlowToThePages)
{
    seedAccount(validToken);
    const auto runtime = build();
    provider->onLogin = [] { return session(validToken); };
    runTask(runtime->services().loginCoordinator->login());
    provider->onLogin = []() -> ModAccountSession {
        throw ModAccountLoginProviderError(ModAccountLoginProviderError::Kind::cancelled);
    };
    // A provider cancellation reaches the caller as a client error, and the flow still reports its
    // end, as `false`.
    EXPECT_THROW(runTask(runtime->services().loginCoordinator->login()), ModAccountClientError);

    EXPECT_EQ(*flowEnds, (QList<bool>{true, false}));
}

TEST_F(AccountRuntimeTest, ADisabledBackendStillBuildsEveryServiceAndCancelIsHarmless)
{
    const auto runtime = build(false);
    // Cancelling before any use must not throw. Refreshes still fail afterwards because the
    // backend is disabled.
    runtime->cancel();
    EXPECT_THROW(
        runTask(runtime->services().accountRefreshCoordinator->refreshAccount(ModAccountRefreshReason::manualRefresh)),
        ModAccountClientError);
    EXPECT_TRUE(runtime->services().loginCoordinator != nullptr);
}

} // namespace
