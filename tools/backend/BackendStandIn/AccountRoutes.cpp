// The account interface: the account refresh of the signed-in user.
#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendRouter.h>

#include <QJsonArray>

namespace BackendStandIn {

namespace {

BackendAnswer userOrder(BackendAccounts &accounts, const BackendCall &call)
{
    // A signed-out application asks too: it learns the backend's configuration without an account.
    if (call.bearerToken.isEmpty() && call.accountNo.isEmpty())
        return {200, QJsonObject{{QStringLiteral("code"), 200}}};
    // A call with only one of token and account number skips the signed-out answer and goes on to
    // authentication.
    const std::optional<BackendAccount> account = accounts.authenticate(call.accountNo, call.bearerToken);
    if (!account)
        return BackendAnswer::failure(401, QStringLiteral("The session is not valid."));
    // The account named in the body must be the one that owns the session; a valid session that
    // names another account gets 403.
    if (call.body.value(QStringLiteral("userId")).toString() != account->accountNo)
        return BackendAnswer::failure(403, QStringLiteral("The request names another account."));
    // The session token is sent back as appAccountSession. linkedAccounts has a single entry,
    // built from this account's e-mail address.
    QJsonObject answer{
        {QStringLiteral("code"), 200},
        {QStringLiteral("appId"), account->appID},
        {QStringLiteral("accountNo"), account->accountNo},
        {QStringLiteral("accountChannel"), account->channel},
        {QStringLiteral("appAccountSession"), call.bearerToken},
        {QStringLiteral("nickName"), account->nickname},
        {QStringLiteral("linkedAccounts"),
         QJsonArray{QJsonObject{{QStringLiteral("userId"), account->email},
                                {QStringLiteral("accountNo"), account->accountNo},
                                {QStringLiteral("accountChannel"), account->channel}}}},
    };
    // headimgUrl is left out altogether when the account has no picture.
    if (!account->avatarURL.isEmpty())
        answer.insert(QStringLiteral("headimgUrl"), account->avatarURL);
    return {200, answer};
}

} // namespace

void installAccountRoutes(BackendRouter &router, BackendServices services)
{
    BackendAccounts &accounts = services.accounts;
    router.post(QStringLiteral("/v1/app-login/user_order"),
                [&accounts](const BackendCall &call) { return userOrder(accounts, call); });
}

} // namespace BackendStandIn
