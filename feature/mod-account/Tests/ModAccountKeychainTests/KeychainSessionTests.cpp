// KeychainSessionTest runs only under with-keyring.sh (a private session bus with an unlocked keyring in a temporary
// home); KeychainWithoutSecretServiceTest only without a session bus.
#include <BaseNetwork/QZURLSessionHTTPClient.h>
#include <BaseSecureStorage/QZKeychainSecureValueStore.h>
#include <ModAccount/ModAccountDefaultClient.h>
#include <ModAccount/ModAccountEmailCredentialVault.h>
#include <ModAccount/ModAccountEmailLoginProvider.h>
#include <ModAccount/ModAccountSessionVault.h>
#include <TestSupport/RunTask.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;

// A client given no store: it keeps the session in the keychain namespace of its own.
std::shared_ptr<ModAccountDefaultClient> clientWithItsOwnStore(
    const QZAppEnvironment &environment, std::shared_ptr<ModAccountLoginProvider> loginProvider = nullptr)
{
    // Passing a null secureStore is what makes the client open its own keychain store, which the
    // default-namespace and no-keyring tests below depend on.
    return ModAccountDefaultClient::create({.environment = environment,
                                            .loginProvider = std::move(loginProvider),
                                            .httpClient = std::make_shared<QZURLSessionHTTPClient>(),
                                            .diagnostics = QZDiagnosticRecorder(),
                                            .secureStore = nullptr,
                                            .now = &BaseTime::now,
                                            .handlers = ModAccountDefaultClient::Handlers::none(),
                                            .localization = nullptr});
}

class KeychainSessionTest : public ::testing::Test
{
protected:
    // Each call builds a new store object over the same namespace, so the tests observe what
    // persists in the keyring itself rather than what one object holds in memory.
    std::shared_ptr<QZKeychainSecureValueStore> makeStore() const
    {
        return std::make_shared<QZKeychainSecureValueStore>(
            QZSecureStorageNamespace{QStringLiteral("com.corvane.berthix.tests"), runID, QStringLiteral("account")},
            QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly, QZDiagnosticRecorder());
    }

    // Each test gets a fresh fixture and so a fresh random namespace, which keeps its items apart
    // from other tests and runs.
    const QString runID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const ModAccountSession session{
        QStringLiteral("berthix"),         QStringLiteral("1001"),
        QStringLiteral("token-valid"),     QStringLiteral("EMAIL"),
        QStringLiteral("ada@example.com"), QUrl(QStringLiteral("https://cdn.example.com/ada.png"))};
};

TEST_F(KeychainSessionTest, TheSessionRoundTripsThroughTheKeychainItem)
{
    // Saves through one vault and store, then inspects the raw item through another store to check
    // the {"session": …} layout.
    runTask(ModAccountSessionVault(makeStore()).save(session));

    const auto store = makeStore();
    const std::optional<QByteArray> item = runTask(store->read(ModAccountSessionVault::itemKey));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(ModAccountSession::fromJson(
                  QJsonDocument::fromJson(*item).object().value(QStringLiteral("session")).toObject()),
              session);
    // A new vault over that store must load and decode the same session.
    EXPECT_EQ(runTask(ModAccountSessionVault(store).account()), session);

    // Clears through yet another vault; the raw read that follows proves the removal reached the
    // keyring.
    runTask(ModAccountSessionVault(makeStore()).clear());
    EXPECT_EQ(runTask(makeStore()->read(ModAccountSessionVault::itemKey)), std::nullopt);
}

TEST_F(KeychainSessionTest, AMissingItemReadsAsNothingAndRemovesFine)
{
    const auto store = makeStore();
    EXPECT_EQ(runTask(store->read(QStringLiteral("never-written"))), std::nullopt);
    // Removing a missing item must not throw, which lets clearing succeed when nothing was ever
    // stored.
    EXPECT_NO_THROW(runTask(store->remove(QStringLiteral("never-written"))));
}

// Without stores of their own, the client and the e-mail login keep their items in the application's keychain
// namespaces: what is filed there before a start is what they find.
TEST_F(KeychainSessionTest, TheDefaultStoresAreTheAccountAndTheEmailCredentialNamespaces)
{
    const QZAppEnvironment environment(QStringLiteral("/nonexistent"), QZAppIdentity::product(),
                                       QZBackendConfiguration::enabledAt(QUrl(QStringLiteral("http://127.0.0.1:9"))));
    // Builds the namespace as identifier, backend app id and suffix, the same shape
    // ModAccountStores::storeNamespace produces.
    const auto storeOf = [&environment](const char *suffix) {
        return std::make_shared<QZKeychainSecureValueStore>(
            QZSecureStorageNamespace{environment.identity().identifier, environment.identity().backendAppID,
                                     QLatin1String(suffix)},
            QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly, QZDiagnosticRecorder());
    };
    ModAccountSession own = session;
    // The saved copy carries this environment's backend app id, and the client's loaded state is
    // compared against this copy.
    own.appID = environment.identity().backendAppID;
    const ModAccountSessionVault sessions(storeOf("account"));
    runTask(sessions.save(own));
    const ModAccountEmailCredentialVault credentials(storeOf("account.email-credential"));
    runTask(credentials.apply(QStringLiteral("ada@example.com"), QStringLiteral("Secret_1"), true));

    QList<ModAccountEmailPromptState> pages;
    // A null credential store makes the provider use its own keychain store. The prompt records
    // every page it is shown and cancels at once.
    const auto provider = ModAccountEmailLoginProvider::create(
        environment, std::make_shared<QZURLSessionHTTPClient>(), QZDiagnosticRecorder(), nullptr,
        [&pages](QString, ModAccountEmailPromptState state) -> QCoro::Task<ModAccountEmailPromptResult> {
            pages.append(state);
            co_return ModAccountEmailPromptResult{ModAccountEmailPromptResult::Cancel{}};
        });
    const auto client = clientWithItsOwnStore(environment, provider);
    // The client never saw the vault above, so the session can only come from its default
    // namespace.
    EXPECT_EQ(runTask(client->currentState()).session, own);

    // Cancelling makes login throw; the one recorded page proves the provider found the remembered
    // address in its default namespace.
    EXPECT_THROW(runTask(provider->login()), ModAccountLoginProviderError);
    const ModAccountEmailPromptState emailPage{
        ModAccountEmailPromptState::Email{QStringLiteral("ada@example.com"), std::nullopt}};
    EXPECT_EQ(pages, QList<ModAccountEmailPromptState>{emailPage})
        << "the e-mail page opens with the remembered address";

    // These namespaces are not per-run, so the items are removed to keep later runs from finding
    // them.
    runTask(sessions.clear());
    runTask(credentials.remove());
}

// Without a keyring the account stays signed out and says why from the start, before anyone tries to sign in.
TEST(KeychainWithoutSecretServiceTest, TheStoreIsUnavailableAndTheAccountStaysSignedOutSayingSo)
{
    const QZAppEnvironment environment(QStringLiteral("/nonexistent"), QZAppIdentity::product(),
                                       QZBackendConfiguration::disabled());
    const QZSecureStorageNamespace storageNamespace{QStringLiteral("com.corvane.berthix.tests"),
                                                    QStringLiteral("berthix"), QStringLiteral("account")};
    QZKeychainSecureValueStore store(storageNamespace, QZSecureStorageAccessibility::afterFirstUnlockThisDeviceOnly,
                                     QZDiagnosticRecorder());
    try {
        // Proves the test really runs without a Secret Service: the raw read must fail with
        // unavailable, and FAIL stops the test otherwise.
        runTask(store.read(ModAccountSessionVault::itemKey));
        FAIL() << "the keychain answered without a Secret Service";
    } catch (const QZSecureStorageError &error) {
        EXPECT_EQ(error.kind(), QZSecureStorageError::Kind::unavailable);
    }

    const auto client = clientWithItsOwnStore(environment);
    // The client reports the storage failure as its state from the first query, with no session
    // and the status signed out.
    const ModAccountState state = runTask(client->currentState());
    EXPECT_EQ(state.status, ModAccountStatus::signedOut);
    EXPECT_EQ(state.session, std::nullopt);
    EXPECT_EQ(state.failure, ModAccountClientError(ModAccountClientError::Kind::secureStorage));
}

} // namespace
