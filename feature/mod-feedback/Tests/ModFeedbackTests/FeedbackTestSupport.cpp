#include "FeedbackTestSupport.h"

#include <BackendStandIn/TemporaryBackend.h>
#include <BaseLocalization/QZLocalizationCenter.h>

#include <QTemporaryDir>

#include <TestSupport/EventLoop.h>

#include <gtest/gtest.h>

namespace FeedbackTesting {

bool waitForAnsweredRequests(const QZRecordingDiagnosticSink &diagnostics, BackendStandIn::TemporaryBackend &backend)
{
    const auto answered = [&](const char *name) {
        return diagnostics.events(QStringLiteral("base.network"), QString::fromLatin1(name)).size();
    };
    return BerthixTesting::runUntil([&] {
        return answered("request.completed") + answered("request.failed") >= backend.server().seenRequests().size();
    });
}

void addSignedInAccount(BackendStandIn::TemporaryBackend &backend, const QString &accountNo, const QString &token)
{
    backend.accounts().create({accountNo, QStringLiteral("berthix"), QStringLiteral("EMAIL"),
                               QStringLiteral("ada@example.com"), QStringLiteral("Ada"), QString()},
                              QStringLiteral("secret"));
    backend.accounts().addSession(accountNo, token);
}

ModAccountState FakeAccountClient::state() const
{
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
    if (const auto *error = std::get_if<ModAccountClientError>(&recovery))
        throw *error;
    token = std::get<QString>(recovery);
    co_return state();
}

QCoro::Task<void> FakeAccountClient::invalidateUnauthorizedSession()
{
    ++invalidations;
    token.reset();
    co_return;
}

QCoro::Task<ModAccountState> FakeAccountClient::login()
{
    ++signIns;
    if (const auto *error = std::get_if<ModAccountClientError>(&signIn))
        throw *error;
    token = std::get<QString>(signIn);
    co_return state();
}

// The feedback library never refreshes, signs out or deletes.

QCoro::Task<ModAccountState> FakeAccountClient::refreshEntitlement()
{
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

namespace {

// The process-wide localization centre reads and stores the user's defaults in the host root: here a root of this
// test program's own, speaking English, never the user's.
class PrivateHostRoot final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("BERTHIX_HOST_ROOT", m_root.path().toUtf8());
        QZLocalizationCenter::shared()->setLanguage(QZAppLanguage::english);
    }

private:
    QTemporaryDir m_root;
};

const ::testing::Environment *const privateHostRoot = ::testing::AddGlobalTestEnvironment(new PrivateHostRoot);

} // namespace
