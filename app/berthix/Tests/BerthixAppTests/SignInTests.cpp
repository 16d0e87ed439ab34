#include "HostTestSupport.h"

#include <BackendStandIn/BackendEmailCodes.h>
#include <BerthixApplication/Lifecycle/BerthixLifecycle.h>
#include <ModUser/ModUserIdentityPresentation.h>

#include <TestSupport/EventLoop.h>
#include <TestSupport/PrivateHostRoot.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

#include <QFile>

namespace {

using BerthixTesting::runTask;
using Result = ModAccountEmailPromptResult;
using State = ModAccountEmailPromptState;

// The last code in the mail the stand-in delivered to the address, read as a user reads it.
QString codeInMailbox(const QString &mailbox)
{
    QFile mail(mailbox);
    if (!mail.open(QIODevice::ReadOnly))
        return {};
    QString code;
    for (const QByteArray &line : mail.readAll().split('\n')) {
        if (line.startsWith("Code: "))
            code = QString::fromUtf8(line.mid(6).trimmed());
    }
    return code;
}

TEST(SignInByEmailTest, ANewAddressSignsInWithTheCodeMailedToItAndTheIdentityBarFollows)
{
    const QString address = QStringLiteral("grace@example.com");
    HostTesting::HostHarness harness;
    const QString mailbox = harness.backend.server().emailCodes().mailbox(address);
    QStringList codesUsed;
    harness.answerPage = [&](const State &state) {
        if (std::holds_alternative<State::Email>(state.value))
            return Result{Result::ContinueEmail{address}};
        if (std::holds_alternative<State::Registration>(state.value)) {
            codesUsed.append(codeInMailbox(mailbox));
            return Result{Result::SubmitRegistration{codesUsed.back(), HostTesting::password, HostTesting::password}};
        }
        return Result{Result::Cancel{}};
    };
    BerthixApplicationHost host(HostTesting::crashRuntime(), harness.seams());
    runTask(host.bootstrap({}));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return host.lifecycle()->identity().has_value(); }));
    EXPECT_EQ(
        host.lifecycle()->identity()->title,
        ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), ModAccountState::signedOut(), true).title);

    const ModAccountState state = runTask(host.accountRuntime()->services().loginCoordinator->login());

    ASSERT_EQ(codesUsed.size(), 1);
    EXPECT_EQ(codesUsed.front().size(), 6) << codesUsed.front().toStdString();
    ASSERT_TRUE(state.session);
    const ModUserIdentityPresentation signedIn =
        ModUserIdentityPresentation::resolve(QStringLiteral("Berthix"), state, true);
    EXPECT_EQ(signedIn.title, address);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return host.lifecycle()->identity() == signedIn; }));
}

} // namespace
