/*
 * Helpers shared by the feedback tests. One waits until the recorded diagnostics hold a completed
 * or failed event for every request the temporary backend has seen. Another registers an account
 * with a session token at that backend. The rest implement the fake account client. The fake
 * derives its state from its optional token: login and recovery store the scripted token,
 * invalidation clears it, and later state lookups report whatever that leaves. Each call the
 * feedback client is expected to make bumps its own counter, so tests can check how often it was
 * asked.
 */
#include "FeedbackTestSupport.h"

#include <BackendStandIn/TemporaryBackend.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>

#include <gtest/gtest.h>

namespace FeedbackTesting {

bool waitForAnsweredRequests(const QZRecordingDiagnosticSink &diagnostics, BackendStandIn::TemporaryBackend &backend)
{
    // Counts the client's events of one name on the network channel, reading the recorder afresh
    // on every poll.
    const auto answered = [&](const char *name) {
        return diagnostics.events(QStringLiteral("base.network"), QString::fromLatin1(name)).size();
    };
    // The wait ends once the completed and failed events together reach the number of requests the
    // backend has seen so far. The result is whatever runUntil reports.
    return BerthixTesting::runUntil([&] {
        return answered("request.completed") + answered("request.failed") >= backend.server().seenRequests().size();
    });
}

void addSignedInAccount(BackendStandIn::TemporaryBackend &backend, const QString &accountNo, const QString &token)
{
    // Registers the account with the backend's store, then gives it a session under the token.
    // Requests carrying that token are then recognised as this account's.
    backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                               QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                              QStringLiteral("secret"));
    backend.accounts().addSession(accountNo, token);
}

ModAccountState FakeAccountClient::state() const
{
    // An unset token means signed out. Any set token yields a ready session carrying it and the
    // configured account number.
    if (!token)
        return ModAccountState::signedOut();
    ModAccountState state;
    state.status = ModAccountStatus::ready;
    state.session = ModAccountSession{QStringLiteral("berthix"), accountNo, *token, QStringLiteral("EMAIL"), {}, {}};
    return state;
}

QCoro::Task<ModAccountState> FakeAccountClient::currentState()
{
    ++stateLookups;
    co_return state();
}

QCoro::Task<ModAccountLoginProviderAvailability> FakeAccountClient::loginProviderAvailability()
{
    ++availabilityLookups;
    co_return loginAvailable ? ModAccountLoginProviderAvailability::available(QStringLiteral("E-mail"))
                             : ModAccountLoginProviderAvailability::unavailable();
}

QCoro::Task<ModAccountState> FakeAccountClient::recoverUnauthorizedSession()
{
    ++recoveries;
    // A scripted failure is thrown before the token changes, so a failed recovery leaves the
    // previous session in place, though it is still counted.
    if (const auto *error = std::get_if<ModAccountClientError>(&recovery))
        throw *error;
    token = std::get<QString>(recovery);
    co_return state();
}

QCoro::Task<void> FakeAccountClient::invalidateUnauthorizedSession()
{
    ++invalidations;
    // Clearing the token makes the next state lookup report signed out.
    token.reset();
    co_return;
}

QCoro::Task<ModAccountState> FakeAccountClient::login()
{
    ++signIns;
    // As with recovery, a scripted failure leaves the token untouched. Only a scripted token
    // replaces the session.
    if (const auto *error = std::get_if<ModAccountClientError>(&signIn))
        throw *error;
    token = std::get<QString>(signIn);
    co_return state();
}

// The feedback library never refreshes, signs out or deletes.

QCoro::Task<ModAccountState> FakeAccountClient::refreshEntitlement()
{
    // Reports the current state and touches neither the token nor any counter.
    co_return state();
}

QCoro::Task<ModAccountState> FakeAccountClient::refreshEntitlement(ModAccountRefreshPresentation, std::stop_token)
{
    co_return state();
}

QCoro::Task<void> FakeAccountClient::logout()
{
    co_return;
}

QCoro::Task<void> FakeAccountClient::deleteAccount()
{
    co_return;
}

} // namespace FeedbackTesting
