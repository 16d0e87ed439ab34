/*
 * Tests the account client's login on the shared account fixture: a scripted provider, the test
 * backend, an in-memory secure store, and recorded events and analytics outcomes. Each test checks
 * what login returns or throws, the state left behind, what the session vault holds, and which
 * sessions the provider was told were finished and whether they were kept. signedInClient prepares
 * a client with a refreshed session, so the failure tests can check that the earlier state comes
 * back.
 */
#include "AccountTestSupport.h"

#include <ModAccount/ModAccountSessionVault.h>

namespace {

using namespace AccountTesting;
using BerthixTesting::runTask;
using Kind = ModAccountClientError::Kind;

// A second token distinct from validToken, so a freshly issued session can be told apart from the
// stored one.
const QString newToken = QStringLiteral("token-new");

class LoginTest : public AccountClientTest
{
protected:
    // Signed in with the valid session, refreshed once, and a provider that hands out a second session.
    std::shared_ptr<ModAccountDefaultClient> signedInClient()
    {
        // The same account gets both tokens. The valid session is stored and then refreshed
        // silently, so lastRefreshedAt is set before a login is tried.
        seedAccount(validToken);
        backend.accounts().addSession(accountNo, newToken);
        storeSession(session(validToken));
        provider->onLogin = [] { return session(newToken); };
        auto client = makeClient();
        runTask(client->refreshEntitlement(ModAccountRefreshPresentation::silent, {}));
        return client;
    }

    QString failureField(const QString &event) const
    {
        // Reads the "failure" field of the first event with that name; QList::value gives a
        // default event when none was recorded.
        return events(event).value(0).fields.value(QStringLiteral("failure")).toText();
    }
};

TEST_F(LoginTest, ASignInStoresRefreshesAndPublishesTheNewSession)
{
    seedAccount(newToken);
    provider->onLogin = [] { return session(newToken); };
    const auto client = makeClient();

    const ModAccountState state = runTask(client->login());

    EXPECT_EQ(state.status, ModAccountStatus::ready);
    EXPECT_EQ(state.session, session(newToken));
    EXPECT_TRUE(state.lastRefreshedAt.has_value());
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(session(newToken)));
    // The provider is told once about the session, flagged true. In the failure tests below the
    // flag is false.
    EXPECT_EQ(provider->finishedLogins, (QList<std::pair<ModAccountSession, bool>>{{session(newToken), true}}));
    // One outcome is recorded: completed, with no failure code.
    EXPECT_EQ(loginOutcomes(),
              (QList<QZAnalyticsOperationOutcome>{{true, QStringLiteral("completed"), QString(), true, {}}}));
    EXPECT_EQ(events(QStringLiteral("login.completed")).size(), 1);
}

// The keyring's unlock prompt cancelled when the new session is to be stored: the account may already exist at the
// backend, and the failure names the keychain, the cause the user can act on.
TEST_F(LoginTest, AKeychainThatRefusesTheNewSessionIsNamedAsTheCause)
{
    seedAccount(newToken);
    provider->onLogin = [] { return session(newToken); };
    const auto client = makeClient();
    // The next write is denied, so storing the new session fails after the provider has already
    // issued it.
    store->failNext(QZInMemorySecureValueStore::Operation::write,
                    QZSecureStorageError(QZSecureStorageError::Kind::denied, QStringLiteral("prompt dismissed")));

    // The error names secure storage, while the state stays signed out and the vault stays empty.
    EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::secureStorage));

    const ModAccountState after = runTask(client->currentState());
    EXPECT_EQ(after.status, ModAccountStatus::signedOut);
    EXPECT_EQ(after.session, std::nullopt);
    EXPECT_EQ(after.failure, ModAccountClientError(Kind::secureStorage));
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    EXPECT_EQ(provider->finishedLogins, (QList<std::pair<ModAccountSession, bool>>{{session(newToken), false}}));
}

TEST_F(LoginTest, ARefreshAfterSignInOnAClosedConnectionPutsThePreviousSessionBack)
{
    const auto client = signedInClient();
    const ModAccountState before = runTask(client->currentState());
    // The test backend closes the connection on user_order requests, so the refresh after sign-in
    // fails as a transport error.
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("close"));

    EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::networkUnavailable));

    const ModAccountState after = runTask(client->currentState());
    // The earlier session, its refresh time and its vault item all come back. The event's failure
    // field names the backend kind "transport", while the outcome uses the client code
    // network_unavailable.
    EXPECT_EQ(after.status, ModAccountStatus::offline);
    EXPECT_EQ(after.session, before.session);
    EXPECT_EQ(after.lastRefreshedAt, before.lastRefreshedAt);
    EXPECT_EQ(after.failure, ModAccountClientError(Kind::networkUnavailable));
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(session(validToken)));
    EXPECT_EQ(provider->finishedLogins, (QList<std::pair<ModAccountSession, bool>>{{session(newToken), false}}));
    EXPECT_EQ(failureField(QStringLiteral("login.failed")), QStringLiteral("transport"));
    EXPECT_EQ(loginOutcomes().last(),
              (QZAnalyticsOperationOutcome{
                  false, QStringLiteral("failed"), QStringLiteral("network_unavailable"), true, {}}));
}

// The provider's pages wait on the user, which is no loading: a user who leaves them has seen no other state.
TEST_F(LoginTest, AProviderCancellationPublishesNothing)
{
    const auto client = signedInClient();
    const ModAccountState before = runTask(client->currentState());
    provider->onLogin = []() -> ModAccountSession {
        throw ModAccountLoginProviderError(ModAccountLoginProviderError::Kind::cancelled);
    };
    // The recorder starts with the current state, so a list holding only before means login
    // published nothing.
    const StateRecorder recorder(*client);

    EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::cancelled));

    EXPECT_EQ(recorder.states(), (QList<ModAccountState>{before}));
    EXPECT_TRUE(provider->finishedLogins.isEmpty());
    EXPECT_EQ(events(QStringLiteral("login.cancelled")).size(), 1);
    EXPECT_TRUE(events(QStringLiteral("login.failed")).isEmpty());
    EXPECT_EQ(loginOutcomes().last(),
              (QZAnalyticsOperationOutcome{false, QStringLiteral("cancelled"), QStringLiteral("cancelled"), true, {}}));
}

TEST_F(LoginTest, ASessionTheProviderShouldNotHaveIssuedIsRefusedUnstored)
{
    // Copies a good session and changes one field, so each case breaks one rule.
    const auto invalid = [](auto change) {
        ModAccountSession bad = session(newToken);
        change(bad);
        return bad;
    };
    const QList<ModAccountSession> cases = {
        invalid([](ModAccountSession &s) { s.appID = QStringLiteral("another-app"); }),
        invalid([](ModAccountSession &s) { s.channel = QStringLiteral("WECHAT"); }),
        invalid([](ModAccountSession &s) { s.accountNo.clear(); }),
        invalid([](ModAccountSession &s) { s.appAccountSession.clear(); }),
    };
    for (const ModAccountSession &bad : cases) {
        SCOPED_TRACE(bad.toJson().keys().join(QLatin1Char(',')).toStdString());
        // The provider is shared across iterations, so its record is cleared for each case, and
        // each case gets a fresh client.
        provider->finishedLogins.clear();
        provider->onLogin = [bad] { return bad; };
        const auto client = makeClient();

        EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::invalidProviderSession));
        EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
        EXPECT_EQ(provider->finishedLogins, (QList<std::pair<ModAccountSession, bool>>{{bad, false}}));
    }
}

TEST_F(LoginTest, WithoutAnAvailableProviderNothingIsPublished)
{
    // With the provider unavailable, only the initial signed-out state is ever seen.
    provider->available = false;
    const auto client = makeClient();
    const StateRecorder recorder(*client);

    EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::loginUnavailable));
    EXPECT_EQ(recorder.states(), QList<ModAccountState>{ModAccountState::signedOut()});
    EXPECT_EQ(
        loginOutcomes().last(),
        (QZAnalyticsOperationOutcome{false, QStringLiteral("failed"), QStringLiteral("login_unavailable"), true, {}}));
}

// Without a usable keychain the session of a sign-in could not be kept: the provider's pages never open, so no account
// is created at the backend, and the user is told that the keyring is missing, at start-up and when trying.
TEST_F(LoginTest, WithoutAKeychainTheStartSaysSoAndASignInStopsBeforeTheProvider)
{
    const QZSecureStorageError noKeyring(QZSecureStorageError::Kind::unavailable, QStringLiteral("no Secret Service"));
    int providerLogins = 0;
    provider->onLogin = [&] {
        ++providerLogins;
        return session(validToken);
    };
    // Two failing reads cover the load at start-up and the check login makes before opening the
    // provider. The third read answers normally, which is why the later sign-in works.
    store->failNext(QZInMemorySecureValueStore::Operation::read, noKeyring, 2);
    const auto client = makeClient();

    const ModAccountState started = runTask(client->currentState());
    EXPECT_EQ(started.session, std::nullopt);
    EXPECT_EQ(started.failure, ModAccountClientError(Kind::secureStorage));

    EXPECT_EQ(clientErrorOf(client->login()), ModAccountClientError(Kind::secureStorage));
    // The provider was never asked, so no account could have been created at the backend.
    EXPECT_EQ(providerLogins, 0);
    EXPECT_EQ(runTask(client->currentState()).failure, ModAccountClientError(Kind::secureStorage));

    // Once the keyring answers, signing in works again.
    seedAccount(validToken);
    // The same client recovers without being rebuilt once the account exists and the store reads
    // again.
    EXPECT_TRUE(runTask(client->login()).session.has_value());
    EXPECT_EQ(providerLogins, 1);
}

} // namespace
