#include "AccountTestSupport.h"

#include <ModAccount/ModAccountSessionVault.h>
#include <TestSupport/EventLoop.h>

namespace {

using namespace AccountTesting;
using BerthixTesting::runTask;
using Kind = ModAccountClientError::Kind;

const QString renewedToken = QStringLiteral("token-renewed");

class SignOutTest : public AccountClientTest
{
protected:
    // After `currentState` the client has restored the stored session, so a recorder made
    // afterwards begins with the restored ready state.
    std::shared_ptr<ModAccountDefaultClient> signedInClient()
    {
        seedAccount(validToken);
        storeSession(session(validToken));
        auto client = makeClient();
        runTask(client->currentState());
        return client;
    }
};

TEST_F(SignOutTest, ALogoutSignsOutBeforeTellingTheProviderAndWhileSignedOutStillSucceeds)
{
    const auto client = signedInClient();
    const StateRecorder recorder(*client);

    // The second logout runs while already signed out and must still succeed.
    runTask(client->logout());
    runTask(client->logout());

    const ModAccountState restored{ModAccountStatus::ready, session(validToken), std::nullopt, std::nullopt};
    EXPECT_EQ(recorder.states(),
              (QList<ModAccountState>{restored, ModAccountState::signedOut(), ModAccountState::signedOut()}));
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    EXPECT_EQ(provider->logoutCalls, 1);
    EXPECT_EQ(events(QStringLiteral("logout.completed")).size(), 2);
}

// A logout whose keychain removal fails leaves the item behind; the user ended that session, so no later start may
// sign them back in with it, however often the keychain still refuses.
TEST_F(SignOutTest, ASessionWhoseRemovalFailedAtLogoutIsNeverRestoredAndIsRemovedAtALaterStart)
{
    const QZSecureStorageError refused(QZSecureStorageError::Kind::failed, QStringLiteral("locked"));
    const auto client = signedInClient();
    store->failNext(QZInMemorySecureValueStore::Operation::remove, refused);
    // A failed removal makes logout report `unexpectedFailure`, and the item stays in the store.
    EXPECT_EQ(clientErrorOf(client->logout()), ModAccountClientError(Kind::unexpectedFailure));
    ASSERT_TRUE(store->value(ModAccountSessionVault::itemKey).has_value());

    store->failNext(QZInMemorySecureValueStore::Operation::remove, refused);
    // The next start refuses to restore the item and tries to remove it again; here that fails
    // too, and the client is still signed out.
    const auto stillLocked = makeClient();
    EXPECT_EQ(runTask(stillLocked->currentState()), ModAccountState::signedOut());
    EXPECT_TRUE(store->value(ModAccountSessionVault::itemKey).has_value());

    // A later start removes the item once the store allows it.
    const auto unlocked = makeClient();
    EXPECT_EQ(runTask(unlocked->currentState()), ModAccountState::signedOut());
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);

    // With the old item gone, a new sign-in is the user's again and comes back at the next start.
    storeSession(session(validToken));
    // A session stored after the old item is gone is restored normally.
    EXPECT_EQ(runTask(makeClient()->currentState()).session, session(validToken));
}

TEST_F(SignOutTest, ASessionOfAnotherAppIsSignedOutAtItsRestoreAndItsItemRemovedOnce)
{
    seedAccount(validToken);
    ModAccountSession foreign = session(validToken);
    foreign.appID = QStringLiteral("another-app");
    storeSession(foreign);
    const auto client = makeClient();
    const StateRecorder recorder(*client);

    EXPECT_EQ(runTask(client->currentState()), ModAccountState::signedOut());
    EXPECT_EQ(runTask(client->currentState()), ModAccountState::signedOut());

    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);
    EXPECT_EQ(store->calls(QZInMemorySecureValueStore::Operation::remove), 1);
    EXPECT_EQ(recorder.states(), QList<ModAccountState>{ModAccountState::signedOut()}) << "no state beyond the first";
    EXPECT_FALSE(standInSawToken(validToken)) << "the other app's token is never sent";
}

struct DeletionCase
{
    const char *name;
    bool signedIn;
    bool supportsDeletion;
    // Run by the provider when deletion is requested; it may throw to simulate a provider failure.
    std::function<void()> onDelete;
    // The client error the deletion must end with, or none for success.
    std::optional<ModAccountClientError> failure;
    bool signedOutAfterwards;
    // The single diagnostic event the row must record, or null for none.
    const char *recorded;
};

TEST_F(SignOutTest, DeletionEndsTheSignInOnlyAfterTheProviderDeletedTheAccount)
{
    // Signed out fails with `authenticationRequired` and has nothing to clear. Unsupported
    // deletion keeps the session. A provider failure carries its message into `requestFailed` and
    // keeps the session. Only a completed deletion clears the session and its item.
    const QList<DeletionCase> cases = {
        {"signed out", false, true, nullptr, Kind::authenticationRequired, true, nullptr},
        {"deletion unsupported", true, false, nullptr, Kind::deletionUnsupported, false, nullptr},
        {"the provider fails", true, true,
         [] { throw ModAccountLoginProviderError::failed(QStringLiteral("Try later.")); },
         ModAccountClientError::requestFailed(QStringLiteral("Try later.")), false, "delete.failed"},
        {"deleted", true, true, nullptr, std::nullopt, true, "delete.completed"},
    };
    seedAccount(validToken);
    for (const DeletionCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Clearing the sink per row means only that row's events are compared.
        sink->clear();
        if (row.signedIn)
            storeSession(session(validToken));
        provider->supportsDeletion = row.supportsDeletion;
        provider->onDelete = row.onDelete;
        const auto client = makeClient();

        EXPECT_EQ(clientErrorOf(client->deleteAccount()), row.failure);
        EXPECT_EQ(runTask(client->currentState()).session.has_value(), !row.signedOutAfterwards);
        EXPECT_EQ(store->value(ModAccountSessionVault::itemKey).has_value(), !row.signedOutAfterwards);
        QStringList recorded;
        for (const QZDiagnosticEvent &event : sink->events())
            recorded.append(event.name);
        EXPECT_EQ(recorded, row.recorded ? QStringList{QString::fromLatin1(row.recorded)} : QStringList());
    }
}

TEST_F(SignOutTest, ALogoutWhileTheProviderDeletesCancelsTheDeletionWithoutASecondClearing)
{
    const auto client = signedInClient();
    // The gate holds the provider's deletion open so a logout can happen in the middle of it.
    provider->deletionGate.emplace();
    // The deletion's failure is the test's to read, not a failure of the task that runs it.
    std::optional<ModAccountClientError> deletionFailure;
    const auto deletion = PlatformAsync::spawn([client, &deletionFailure](std::stop_token) -> QCoro::Task<void> {
        try {
            co_await client->deleteAccount();
        } catch (const ModAccountClientError &error) {
            deletionFailure = error;
        }
    });
    // Waits until the provider has received the deletion.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return provider->deleteCalls == 1; }));
    runTask(client->logout());
    // The recorder starts after the logout, so its states show only what the ending deletion adds.
    const StateRecorder recorder(*client);
    provider->deletionGate->resolve();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return deletion.isFinished(); }));

    EXPECT_EQ(deletionFailure, ModAccountClientError(Kind::cancelled));
    // Only one signed-out state is recorded, so the cancelled deletion adds no state of its own.
    EXPECT_EQ(recorder.states(), QList<ModAccountState>{ModAccountState::signedOut()});
    // The deletion's failure is recorded as `cancelled` in its `delete.failed` event.
    EXPECT_EQ(events(QStringLiteral("delete.failed")).first().fields.value(QStringLiteral("failure")).toText(),
              QStringLiteral("cancelled"));
}

class RecoveryTest : public SignOutTest
{
};

TEST_F(RecoveryTest, ASignedOutClientCannotRecoverAndAsksNobody)
{
    const auto client = makeClient();
    // Even without a session, recovery still records `recovery.started`, but it asks neither the
    // provider nor the backend.
    EXPECT_EQ(clientErrorOf(client->recoverUnauthorizedSession()), ModAccountClientError(Kind::authenticationRequired));
    EXPECT_EQ(provider->refreshCalls, 0);
    EXPECT_TRUE(backend.server().seenRequests().isEmpty());
    EXPECT_EQ(events(QStringLiteral("recovery.started")).size(), 1);
}

TEST_F(RecoveryTest, ATransportFailureAfterTheRenewalKeepsTheRenewedSessionOffline)
{
    const auto client = signedInClient();
    provider->onRefresh = [](const ModAccountSession &) { return session(renewedToken); };
    backend.injectFault(QStringLiteral("user_order"), QStringLiteral("close"));

    const ModAccountState state = runTask(client->recoverUnauthorizedSession());

    // A transport failure after renewal leaves the client offline with the renewed session, which
    // is also written to the store.
    EXPECT_EQ(state.status, ModAccountStatus::offline);
    EXPECT_EQ(state.session, session(renewedToken));
    EXPECT_EQ(state.failure, ModAccountClientError(Kind::networkUnavailable));
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), storedItem(session(renewedToken)));
    EXPECT_EQ(networkFailures, 1);
}

TEST_F(RecoveryTest, UnauthorizedAgainDropsTheSessionAndInvalidationAlwaysSignsOut)
{
    const auto client = signedInClient();
    // The backend rejects the renewed session too.
    provider->onRefresh = [](const ModAccountSession &) { return session(renewedToken); }; // unknown at the stand-in

    // A second rejection ends recovery with `authenticationRequired`, signs out with that failure,
    // and removes the item.
    EXPECT_EQ(clientErrorOf(client->recoverUnauthorizedSession()), ModAccountClientError(Kind::authenticationRequired));
    const ModAccountState state = runTask(client->currentState());
    EXPECT_EQ(state.status, ModAccountStatus::signedOut);
    EXPECT_EQ(state.failure, ModAccountClientError(Kind::authenticationRequired));
    EXPECT_EQ(store->value(ModAccountSessionVault::itemKey), std::nullopt);

    store->failNext(QZInMemorySecureValueStore::Operation::remove,
                    QZSecureStorageError(QZSecureStorageError::Kind::failed, QString()));
    // Invalidation ignores a failed removal and still signs out, this time with no failure
    // attached.
    EXPECT_NO_THROW(runTask(client->invalidateUnauthorizedSession()));
    EXPECT_EQ(runTask(client->currentState()), ModAccountState::signedOut());
}

} // namespace
