/*
 * Tests how ModFeedbackAuthentication turns the fake account's token and login availability into a
 * banner, when it really signs in, and how a failed sign-in reaches the caller. The fixture counts
 * every onChange call as a render. This lets each test check how many of its steps announced a
 * state change.
 */
#include "FeedbackTestSupport.h"

#include <ModAccountAPI/ModAccountLoginCoordinator.h>
#include <ModFeedback/ModFeedbackAuthentication.h>
#include <TestSupport/RunTask.h>

#include <gtest/gtest.h>

namespace {

using BerthixTesting::runTask;
using Banner = ModFeedbackAuthentication::Banner;
using FeedbackTesting::FakeAccountClient;

class FeedbackAuthenticationTest : public ::testing::Test
{
protected:
    FeedbackAuthenticationTest()
    {
        // Counts notifications so each test can compare them with the steps that succeeded.
        authentication.setOnChange([this] { ++renders; });
    }

    std::shared_ptr<FakeAccountClient> account = std::make_shared<FakeAccountClient>();
    // The coordinator wraps the fake account, so the tests steer sessions through the fake's
    // fields; the coordinator's callback is ignored here.
    ModFeedbackAuthentication authentication{std::make_shared<ModAccountLoginCoordinator>(account, [](bool) {})};
    int renders = 0;
};

} // namespace

TEST_F(FeedbackAuthenticationTest, TheBannerFollowsWhatWasLastRead)
{
    struct Row
    {
        const char *name;
        std::optional<QString> token;
        bool loginAvailable;
        Banner banner;
    };
    const Row rows[] = {
        {"signed in", QStringLiteral("fresh"), true, Banner::hidden},
        {"signed out, sign-in offered", std::nullopt, true, Banner::signInOffered},
        {"signed out, no provider", std::nullopt, false, Banner::signInImpossible},
    };
    // Before any refresh the banner already reads hidden, yet isResolved is false. Callers must
    // check resolution rather than trust the banner alone.
    EXPECT_EQ(authentication.banner(), Banner::hidden) << "not read yet";
    EXPECT_FALSE(authentication.isResolved());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        account->token = row.token;
        account->loginAvailable = row.loginAvailable;
        runTask(authentication.refresh());
        EXPECT_TRUE(authentication.isResolved());
        EXPECT_EQ(authentication.banner(), row.banner);
    }
    // One render for each of the three refreshes in the table.
    EXPECT_EQ(renders, 3);
}

TEST_F(FeedbackAuthenticationTest, ASessionIsMadeSureOfSigningInOnlyWithoutOne)
{
    account->token = QStringLiteral("fresh");
    runTask(authentication.authenticateIfNeeded());
    EXPECT_EQ(account->signIns, 0);
    // With a valid token, neither a sign-in nor an availability lookup is made.
    EXPECT_EQ(account->availabilityLookups, 0) << "a valid session asks nothing more";
    EXPECT_TRUE(authentication.isSignedIn());

    account->token.reset();
    account->signIn = QStringLiteral("new");
    runTask(authentication.authenticateIfNeeded());
    EXPECT_EQ(account->signIns, 1);
    EXPECT_TRUE(authentication.isSignedIn());
    EXPECT_EQ(authentication.banner(), Banner::hidden);
    // Two renders over the two calls, and the banner is hidden once a session exists.
    EXPECT_EQ(renders, 2);
}

TEST_F(FeedbackAuthenticationTest, AFailedSignInReachesTheCallerWithNothingStored)
{
    struct Row
    {
        const char *name;
        ModAccountClientError error;
        bool isCancellation;
    };
    const Row rows[] = {
        {"closed by the user", ModAccountClientError::Kind::cancelled, true},
        {"no provider", ModAccountClientError::Kind::loginUnavailable, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        account->signIn = row.error;
        std::exception_ptr failure;
        try {
            runTask(authentication.authenticateIfNeeded());
        } catch (const ModAccountClientError &) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(ModFeedbackAuthentication::isSignInCancellation(failure), row.isCancellation);
        // A failed sign-in leaves the state unread and announces nothing, whether the user
        // cancelled or no provider exists.
        EXPECT_FALSE(authentication.isResolved());
        EXPECT_EQ(renders, 0);
    }
    // Other exceptions are not cancellations; in the table, only the cancelled kind is one.
    EXPECT_FALSE(
        ModFeedbackAuthentication::isSignInCancellation(std::make_exception_ptr(std::runtime_error("something else"))));
}
