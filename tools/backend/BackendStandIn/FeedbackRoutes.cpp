// The feedback interface: threads of the signed-in user, created, listed page by page, read and replied to.
#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/BackendRouter.h>

#include <QJsonArray>

namespace BackendStandIn {

namespace {

// A bound on what one text may store, well above what the client's character limits allow in any script.
constexpr qsizetype maximumContentLength = 64 * 1024;

// The account number and bearer token come from the request headers; nothing is returned when they
// do not form a valid session.
std::optional<BackendAccount> signedIn(BackendAccounts &accounts, const BackendCall &call)
{
    return accounts.authenticate(call.accountNo, call.bearerToken);
}

BackendAnswer unauthorized()
{
    return BackendAnswer::failure(401, QStringLiteral("The session is not valid."));
}

// An absent query key gives an empty text, which fails toLongLong and yields nothing. "12" gives
// 12, while "1.5" or "12a" yield nothing.
std::optional<std::int64_t> integerArgument(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// "content" must be a non-empty text within the limit.
std::optional<QString> contentOf(const BackendCall &call)
{
    // The text is trimmed only to test for emptiness; the stored content keeps its whitespace. The
    // length is counted in UTF-16 units on the untrimmed text, so "   " is refused while " a " is
    // kept as is.
    const QJsonValue content = call.body.value(QStringLiteral("content"));
    if (!content.isString() || content.toString().trimmed().isEmpty()
        || content.toString().size() > maximumContentLength)
        return std::nullopt;
    return content.toString();
}

BackendAnswer create(BackendAccounts &accounts, BackendFeedback &feedback, const BackendCall &call)
{
    const std::optional<BackendAccount> account = signedIn(accounts, call);
    if (!account)
        return unauthorized();
    const std::optional<QString> content = contentOf(call);
    if (!content)
        return BackendAnswer::failure(400, QStringLiteral("The feedback needs a text."));
    BackendFeedbackThread thread;
    thread.accountNo = account->accountNo;
    thread.appID = call.appID;
    thread.content = *content;
    // The type is taken only when it is a JSON number. A string such as "3" leaves the thread's
    // default type.
    const QJsonValue type = call.body.value(QStringLiteral("type"));
    if (type.isDouble())
        thread.type = type.toInteger();
    // Optional fields that are missing or not strings are stored as empty texts.
    thread.deviceInfo = call.body.value(QStringLiteral("device_info")).toString();
    thread.qua = call.body.value(QStringLiteral("qua")).toString();
    thread.refer = call.body.value(QStringLiteral("refer")).toString();
    thread.diagnosticLogs = call.body.value(QStringLiteral("diagnostic_logs")).toString();
    const std::int64_t id = feedback.create(thread);
    return {200, QJsonObject{{QStringLiteral("id"), qint64(id)},
                             {QStringLiteral("message"), QStringLiteral("Thank you for your feedback.")}}};
}

BackendAnswer list(BackendAccounts &accounts, BackendFeedback &feedback, const BackendCall &call)
{
    const std::optional<BackendAccount> account = signedIn(accounts, call);
    if (!account)
        return unauthorized();
    const std::optional<std::int64_t> page = integerArgument(call.query.value(QStringLiteral("page")));
    const std::optional<std::int64_t> count = integerArgument(call.query.value(QStringLiteral("count")));
    // Pages count from 0, and count must lie between 1 and 100. A missing or non-numeric page or
    // count is also a 400.
    if (!page || !count || *page < 0 || *count < 1 || *count > 100)
        return BackendAnswer::failure(400, QStringLiteral("The page is out of range."));
    std::optional<std::int64_t> type;
    // Without a "type" key all threads are listed. A key that is present but not a number is a
    // 400, not an unfiltered list.
    if (call.query.contains(QStringLiteral("type"))) {
        type = integerArgument(call.query.value(QStringLiteral("type")));
        if (!type)
            return BackendAnswer::failure(400, QStringLiteral("The type is not a number."));
    }
    const QList<BackendFeedbackThread> threads = feedback.threads(account->accountNo, type);
    QJsonArray items;
    // For example, page 2 with count 10 over 25 threads takes indices 20 to 24: five items, with
    // total 25. A page past the end gives an empty item list, not an error.
    const std::int64_t first = *page * *count;
    for (std::int64_t index = first; index < threads.size() && index < first + *count; ++index)
        items.append(threads.at(index).toJson());
    return {200, QJsonObject{{QStringLiteral("total"), qint64(threads.size())},
                             {QStringLiteral("items"), items},
                             {QStringLiteral("page"), qint64(*page)},
                             {QStringLiteral("count"), qint64(*count)}}};
}

BackendAnswer detail(BackendAccounts &accounts, BackendFeedback &feedback, const BackendCall &call)
{
    const std::optional<BackendAccount> account = signedIn(accounts, call);
    if (!account)
        return unauthorized();
    // The thread is looked up together with the session's account number, so another account's
    // thread is answered with 404 just like an id that does not exist.
    const std::optional<std::int64_t> id = integerArgument(call.pathArguments.value(0));
    const std::optional<BackendFeedbackThread> thread = id ? feedback.thread(account->accountNo, *id) : std::nullopt;
    if (!thread)
        return BackendAnswer::failure(404, QStringLiteral("There is no such feedback."));
    return {200, thread->toJson()};
}

BackendAnswer reply(BackendAccounts &accounts, BackendFeedback &feedback, const BackendCall &call)
{
    const std::optional<BackendAccount> account = signedIn(accounts, call);
    if (!account)
        return unauthorized();
    const std::optional<QString> content = contentOf(call);
    if (!content)
        return BackendAnswer::failure(400, QStringLiteral("The reply needs a text."));
    const std::optional<std::int64_t> id = integerArgument(call.pathArguments.value(0));
    // If addMessage returns false, for an unknown id or another account's thread, the answer is
    // 404. The message is recorded with the role "USER".
    if (!id || !feedback.addMessage(account->accountNo, *id, QStringLiteral("USER"), *content))
        return BackendAnswer::failure(404, QStringLiteral("There is no such feedback."));
    // The thread is read again after the message is added, so the answer includes the new reply.
    return {200, feedback.thread(account->accountNo, *id)->toJson()};
}

} // namespace

void installFeedbackRoutes(BackendRouter &router, BackendServices services)
{
    BackendAccounts &accounts = services.accounts;
    BackendFeedback &feedback = services.feedback;
    // The capture group becomes pathArguments[0]. Because "-?" is allowed, a negative id still
    // matches these routes and the handlers answer it with 404.
    const QString threadPath = QStringLiteral("/v1/feedback/(-?[0-9]+)");
    router.post(QStringLiteral("/v1/feedback"),
                [&accounts, &feedback](const BackendCall &call) { return create(accounts, feedback, call); });
    // Creating and listing share one path and are told apart only by the HTTP method.
    router.get(QStringLiteral("/v1/feedback"),
               [&accounts, &feedback](const BackendCall &call) { return list(accounts, feedback, call); });
    router.get(
        threadPath, [&accounts, &feedback](const BackendCall &call) { return detail(accounts, feedback, call); },
        QStringLiteral("feedback_thread"));
    router.post(threadPath + QStringLiteral("/replies"),
                [&accounts, &feedback](const BackendCall &call) { return reply(accounts, feedback, call); });
}

} // namespace BackendStandIn
