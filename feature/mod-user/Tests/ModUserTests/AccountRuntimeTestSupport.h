#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <BaseDefaults/UserDefaults.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BaseSecureStorage/QZInMemorySecureValueStore.h>
#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/PageStack/PageStackWindowController.h>
#include <ModAccount/ModAccountRuntime.h>
#include <ModAccount/ModAccountSessionVault.h>

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/RunTask.h>

#include <memory>

namespace ModUserTesting {

// The real account runtime in a support window, its client talking to a stand-in backend that knows Ada's account and
// session; signed in, that session is in the store as a previous run left it.
class AccountRuntimeOverBackend
{
protected:
    explicit AccountRuntimeOverBackend(bool signedIn)
    {
        // The account, with password Secret_1, under the backend's app ID, matching the stored
        // session's first field.
        backend.accounts().create({QStringLiteral("1001"), environment.identity().backendAppID, QStringLiteral("EMAIL"),
                                   QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                                  QStringLiteral("Secret_1"));
        // The token the backend accepts for account 1001, so the stored session authenticates
        // instead of being refused.
        backend.accounts().addSession(QStringLiteral("1001"), QStringLiteral("token-1"));
        // Writes a compact JSON object whose "session" member is the stored session. Left signed
        // out, the store stays empty.
        if (signedIn)
            store->setValue(ModAccountSessionVault::itemKey,
                            QJsonDocument(QJsonObject{{QStringLiteral("session"), stored.toJson()}})
                                .toJson(QJsonDocument::Compact));
        ModAccountRuntime::Dependencies dependencies;
        dependencies.httpClient = std::make_shared<QZURLSessionHTTPClient>();
        dependencies.accountStore = store;
        // A separate, empty store; only the account store is shared with the tests.
        dependencies.credentialStore = std::make_shared<QZInMemorySecureValueStore>();
        // runTask waits for the runtime's creation to finish, so runtime is set when the
        // constructor returns.
        runtime =
            BerthixTesting::runTask(ModAccountRuntime::create(environment, ModAccountRuntime::emailLogin(window), true,
                                                              ModAccountDefaultClient::Handlers::none(), dependencies));
    }

    QZTextSizeCenter textSize{std::make_shared<BaseDefaults::InMemoryUserDefaults>()};
    CorvaneCoreUI::ScopedCoreUIDesign design{QZUIDesignTokens::system(), textSize};
    BackendStandIn::TemporaryBackend backend;
    // Declared after backend because it is read from it during initialization.
    const QZAppEnvironment environment = backend.environment();
    // Equal to the backend's account and token; the tests compare the client's session against it.
    const ModAccountSession stored{environment.identity().backendAppID,
                                   QStringLiteral("1001"),
                                   QStringLiteral("token-1"),
                                   QStringLiteral("EMAIL"),
                                   QStringLiteral("Ada"),
                                   std::nullopt};
    // The same store the runtime gets as accountStore, so tests read and fail its writes directly.
    const std::shared_ptr<QZInMemorySecureValueStore> store = std::make_shared<QZInMemorySecureValueStore>();
    QZPageStackWindowController window{QStringLiteral("support"), QStringLiteral("Support"), [] { return true; }};
    // Empty until the constructor body, and reset or cancelled by tests before teardown.
    std::unique_ptr<ModAccountRuntime> runtime;
};

} // namespace ModUserTesting
