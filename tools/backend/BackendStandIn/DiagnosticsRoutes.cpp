// The diagnostics interface: a signed-in account uploads the zip file of a diagnostics package, which a feedback
// thread then quotes by its upload id.
#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/BackendRouter.h>

namespace BackendStandIn {

namespace {

// The application's packages stay within 5 MiB; a little more is allowed, nothing that could fill the disk.
constexpr qsizetype maximumPackageSize = 6 * 1024 * 1024;
// File names longer than this are refused by isPlainFileName, which turns the upload into a 400
// answer.
constexpr qsizetype maximumFileNameLength = 255;

// Accepts only a single path component: not empty, at most 255 characters, no forward or back
// slash, and not "." or "..". For example "diag.zip" passes, while "../diag.zip" and
// "logs\\diag.zip" fail on their slashes.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name.size() <= maximumFileNameLength && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && name != QStringLiteral(".") && name != QStringLiteral("..");
}

// The checks run in a fixed order, and the first failure answers: session 401, file name 400,
// content type 415, base64 and zip signature 400, size 413. A call without a valid session
// therefore gets 401 whatever its body holds.
BackendAnswer upload(BackendAccounts &accounts, BackendFeedback &feedback, const BackendCall &call)
{
    const std::optional<BackendAccount> account = accounts.authenticate(call.accountNo, call.bearerToken);
    if (!account)
        return BackendAnswer::failure(401, QStringLiteral("The session is not valid."));
    const QString fileName = call.body.value(QStringLiteral("file_name")).toString();
    const QString contentType = call.body.value(QStringLiteral("content_type")).toString();
    // A missing or non-string "data" becomes an empty text, which decodes to no bytes and is
    // refused as not a zip file.
    const QByteArray encoded = call.body.value(QStringLiteral("data")).toString().toLatin1();
    if (!isPlainFileName(fileName))
        return BackendAnswer::failure(400, QStringLiteral("The package needs a plain file name."));
    if (contentType != QStringLiteral("application/zip"))
        return BackendAnswer::failure(415, QStringLiteral("Only zip packages are taken."));
    // With AbortOnBase64DecodingErrors, any character outside the base64 alphabet makes the result
    // false instead of being skipped.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &data = decoded.decoded;
    // Only the two-byte "PK" prefix that starts zip files is checked; the archive itself is not
    // parsed.
    if (!decoded || data.isEmpty() || !data.startsWith("PK"))
        return BackendAnswer::failure(400, QStringLiteral("The package is not a zip file."));
    // The limit applies to the decoded bytes, not the base64 text: 6 MiB is 6291456 bytes, so one
    // byte more is answered with 413.
    if (data.size() > maximumPackageSize)
        return BackendAnswer::failure(413, QStringLiteral("The package is too large."));
    // The package is filed under the account number of the authenticated session. The returned id
    // is what a feedback thread later quotes.
    const QString uploadID = feedback.storePackage({{}, account->accountNo, fileName, contentType, data});
    return {200, QJsonObject{{QStringLiteral("upload_id"), uploadID}}};
}

} // namespace

// The handler captures the accounts and feedback by reference, so both must stay alive as long as
// the router can dispatch to it.
void installDiagnosticsRoutes(BackendRouter &router, BackendServices services)
{
    BackendAccounts &accounts = services.accounts;
    BackendFeedback &feedback = services.feedback;
    router.post(QStringLiteral("/v1/diagnostics/packages"),
                [&accounts, &feedback](const BackendCall &call) { return upload(accounts, feedback, call); });
}

} // namespace BackendStandIn
