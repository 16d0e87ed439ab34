// The e-mail login interface: account status, codes by e-mail, sign-in, registration, password reset, and the
// deletion of the signed-in account. Refusals are HTTP 200 answers with a business code: 20110 a wrong password,
// 20111 an address or code that is not valid, 20112 an address that cannot go on in this step.
#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <BackendStandIn/BackendRouter.h>

#include <QRandomGenerator>

namespace BackendStandIn {

namespace {

using Purpose = BackendEmailCodes::Purpose;

// Refusals and successes both travel as HTTP 200. A client must read "code" in the body to tell
// them apart: 200 on success here, and 0 for release.
constexpr int wrongPassword = 20110;
constexpr int notValid = 20111;
constexpr int cannotGoOn = 20112;

BackendAnswer refusal(int code, const QString &message)
{
    return {200, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}};
}

// A missing or non-string field becomes an empty text, so later checks treat it as absent.
QString field(const BackendCall &call, const char *name)
{
    return call.body.value(QLatin1String(name)).toString();
}

// The address of the request, lower-cased; nothing when it cannot be an address (it names a mailbox file).
std::optional<QString> address(const BackendCall &call)
{
    const QString email = field(call, "email").toLower();
    // Exactly one '@', at neither end, and at most 200 characters. For example "a@b" passes, while
    // "@b", "a@" and "a@b@c" fail.
    if (email.isEmpty() || email.size() > 200 || email.count(QLatin1Char('@')) != 1
        || email.startsWith(QLatin1Char('@')) || email.endsWith(QLatin1Char('@')))
        return std::nullopt;
    // Only code points 33 to 126 pass, so spaces, control characters and any non-ASCII letter make
    // the address invalid.
    for (const QChar character : email) {
        if (character.unicode() <= 32 || character.unicode() >= 127)
            return std::nullopt;
    }
    return email;
}

BackendAnswer invalidAddress()
{
    return refusal(notValid, QStringLiteral("The e-mail address is not valid."));
}

// Every successful sign-in, registration or reset opens a fresh session through openSession and
// returns it with the account number.
BackendAnswer signedIn(BackendAccounts &accounts, const BackendAccount &account)
{
    return {200, QJsonObject{{QStringLiteral("code"), 200},
                             {QStringLiteral("appId"), account.appID},
                             {QStringLiteral("accountNo"), account.accountNo},
                             {QStringLiteral("appAccountSession"), accounts.openSession(account.accountNo)}}};
}

QString newAccountNumber()
{
    // The bounded value lies in 0 to 999999999 and is zero-padded to nine digits after a leading
    // "8". For example, 42 gives "8000000042", so the number is always ten characters.
    return QStringLiteral("8%1").arg(QRandomGenerator::system()->bounded(1'000'000'000), 9, 10, QLatin1Char('0'));
}

// The lookup is per appID, so an address known under one app is still answered with "REGISTER"
// under another.
BackendAnswer accountStatus(BackendAccounts &accounts, const BackendCall &call)
{
    const std::optional<QString> email = address(call);
    if (!email)
        return invalidAddress();
    const bool known = accounts.findByEmail(call.appID, *email).has_value();
    return {200, QJsonObject{{QStringLiteral("code"), 200},
                             {QStringLiteral("nextAction"),
                              known ? QStringLiteral("PASSWORD_LOGIN") : QStringLiteral("REGISTER")}}};
}

BackendAnswer sendCode(BackendAccounts &accounts, BackendEmailCodes &codes, Purpose purpose, const BackendCall &call)
{
    const std::optional<QString> email = address(call);
    if (!email)
        return invalidAddress();
    const bool known = accounts.findByEmail(call.appID, *email).has_value();
    // A registration code is refused for a known address and a reset code for an unknown one, both
    // with 20112. In either case no code is sent.
    if (purpose == Purpose::registration && known)
        return refusal(cannotGoOn, QStringLiteral("An account with this e-mail address exists already."));
    if (purpose == Purpose::passwordReset && !known)
        return refusal(cannotGoOn, QStringLiteral("There is no account with this e-mail address."));
    const BackendEmailCodes::Delivery delivery = codes.send(*email, purpose);
    return {200, QJsonObject{{QStringLiteral("code"), 200},
                             {QStringLiteral("resendAfterSeconds"), qint64(delivery.resendAfterSeconds)},
                             {QStringLiteral("expiresAfterSeconds"), qint64(delivery.expiresAfterSeconds)}}};
}

BackendAnswer login(BackendAccounts &accounts, const BackendCall &call)
{
    const std::optional<QString> email = address(call);
    // The channel must be exactly "EMAIL"; any other value gets the same 20111 refusal as a bad
    // address.
    if (!email || field(call, "channel") != QStringLiteral("EMAIL"))
        return invalidAddress();
    const std::optional<BackendAccount> account = accounts.findByEmail(call.appID, *email);
    if (!account)
        return refusal(cannotGoOn, QStringLiteral("There is no account with this e-mail address."));
    // An unknown address is refused with 20112 before any password is compared, so 20110 only ever
    // means the account exists.
    if (!accounts.checkPassword(account->accountNo, field(call, "password")))
        return refusal(wrongPassword, QStringLiteral("The password is not correct."));
    return signedIn(accounts, *account);
}

BackendAnswer registration(BackendAccounts &accounts, BackendEmailCodes &codes, const BackendCall &call)
{
    const std::optional<QString> email = address(call);
    if (!email)
        return invalidAddress();
    // The account, password and code checks come in this order, so an existing account or an empty
    // password is refused before consume is called.
    if (accounts.findByEmail(call.appID, *email))
        return refusal(cannotGoOn, QStringLiteral("An account with this e-mail address exists already."));
    const QString password = field(call, "password");
    if (password.isEmpty())
        return refusal(notValid, QStringLiteral("The password is missing."));
    if (!codes.consume(*email, Purpose::registration, field(call, "authCode")))
        return refusal(notValid, QStringLiteral("The code is not valid or has expired."));
    // The account carries the request's appID, so later lookups find it only under that app.
    const BackendAccount account{newAccountNumber(), call.appID, QStringLiteral("EMAIL"), *email, *email, QString()};
    accounts.create(account, password);
    return signedIn(accounts, account);
}

BackendAnswer passwordReset(BackendAccounts &accounts, BackendEmailCodes &codes, const BackendCall &call)
{
    const std::optional<QString> email = address(call);
    if (!email)
        return invalidAddress();
    const std::optional<BackendAccount> account = accounts.findByEmail(call.appID, *email);
    if (!account)
        return refusal(cannotGoOn, QStringLiteral("There is no account with this e-mail address."));
    const QString password = field(call, "newPassword");
    if (password.isEmpty())
        return refusal(notValid, QStringLiteral("The password is missing."));
    if (!codes.consume(*email, Purpose::passwordReset, field(call, "authCode")))
        return refusal(notValid, QStringLiteral("The code is not valid or has expired."));
    // The new password is stored before the session is opened, so the reset ends signed in, like
    // registration.
    accounts.setPassword(account->accountNo, password);
    return signedIn(accounts, *account);
}

// Deletion answers code 0 on success; the credentials travel in the headers, so the body must be empty.
BackendAnswer release(BackendAccounts &accounts, const BackendCall &call)
{
    // Authentication comes first, so a call without a valid session gets 401 even when its body is
    // not empty.
    const std::optional<BackendAccount> account = accounts.authenticate(call.accountNo, call.bearerToken);
    if (!account)
        return BackendAnswer::failure(401, QStringLiteral("The session is not valid."));
    if (!call.body.isEmpty())
        return refusal(notValid, QStringLiteral("The request carries unexpected fields."));
    accounts.remove(account->accountNo);
    return {200, QJsonObject{{QStringLiteral("code"), 0}}};
}

} // namespace

void installEmailLoginRoutes(BackendRouter &router, BackendServices services)
{
    BackendAccounts &accounts = services.accounts;
    BackendEmailCodes &codes = services.emailCodes;
    // Each handler captures the accounts and codes by reference, so they must outlive the router's
    // use of these routes.
    router.post(
        QStringLiteral("/v1/app-login/email/account-status"),
        [&accounts](const BackendCall &call) { return accountStatus(accounts, call); },
        QStringLiteral("account_status"));
    router.post(
        QStringLiteral("/v1/app-login/email/registration/code"),
        [&accounts, &codes](const BackendCall &call) { return sendCode(accounts, codes, Purpose::registration, call); },
        QStringLiteral("registration_code"));
    router.post(
        QStringLiteral("/v1/app-login/email/password-reset/code"),
        [&accounts, &codes](const BackendCall &call) {
            return sendCode(accounts, codes, Purpose::passwordReset, call);
        },
        QStringLiteral("password_reset_code"));
    router.post(QStringLiteral("/v1/app-login/login"),
                [&accounts](const BackendCall &call) { return login(accounts, call); });
    router.post(QStringLiteral("/v1/app-login/email/registration"),
                [&accounts, &codes](const BackendCall &call) { return registration(accounts, codes, call); });
    router.post(
        QStringLiteral("/v1/app-login/email/password-reset"),
        [&accounts, &codes](const BackendCall &call) { return passwordReset(accounts, codes, call); },
        QStringLiteral("password_reset"));
    router.post(QStringLiteral("/v1/wxlogin/release"),
                [&accounts](const BackendCall &call) { return release(accounts, call); });
}

} // namespace BackendStandIn
