#include "QZCMSBackendClient.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <BaseNetwork/LoopbackAddress.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <BaseNetwork/QZCMSWireContract.h>

#include <cmath>

// The client's fixed inputs, held const behind a shared_ptr; each static coroutine below takes its
// own copy of the pointer, so a request in flight keeps these alive even if the client that
// started it is destroyed.
struct QZCMSBackendClient::Core
{
    QZAppEnvironment environment;
    std::shared_ptr<QZHTTPClient> httpClient;
    QZDiagnosticRecorder diagnostics;
    AcceptLanguageProvider acceptLanguageProvider;
    SessionProvider sessionProvider;
};

namespace {

// The category of every diagnostic event this client records.
const QString category = QStringLiteral("base.network");

// Plain HTTP reaches loopback only; anything else needs TLS.
std::optional<QUrl> requestURL(const QUrl &base, const QZCMSRequest &request)
{
    // The request path is appended to the base path, so it must start with '/'; a base with no
    // host cannot be reached at all.
    if (!base.isValid() || base.host().isEmpty() || !request.path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString scheme = base.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS" and "Http" pass the same way as "https" and
    // "http".
    if (scheme != QStringLiteral("https")
        && !(scheme == QStringLiteral("http") && BaseNetwork::isLoopbackHost(base.host())))
        return std::nullopt;
    QUrl url = base;
    QString basePath = base.path();
    // Trailing slashes are trimmed before the join, so a base path "/api/" with a request path
    // "/items" gives "/api/items", not "/api//items".
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + request.path);
    // Any query already on the base URL is replaced by the request's items, which come in the
    // QMap's sorted key order.
    QUrlQuery query;
    for (auto it = request.query.cbegin(); it != request.query.cend(); ++it)
        query.addQueryItem(it.key(), it.value());
    url.setQuery(query);
    url.setFragment(QString());
    // The final check catches a path or query that makes no valid URL after the join.
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// A field dictionary becomes a compact JSON object of string values, e.g. {"a":"1"}; JSON data is
// sent as given; no body gives empty bytes.
QByteArray bodyBytes(const QZCMSRequest::Body &body)
{
    if (const auto *fields = std::get_if<QZCMSRequest::FieldBody>(&body)) {
        QJsonObject object;
        for (auto it = fields->cbegin(); it != fields->cend(); ++it)
            object.insert(it.key(), it.value());
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    if (const auto *json = std::get_if<QZCMSRequest::JSONBody>(&body))
        return json->data;
    return {};
}

// A failure answer's "code" and "message", when its body is a JSON object that has them.
std::pair<std::optional<std::int64_t>, QString> failureDetails(const QByteArray &body)
{
    // A body that is not a JSON object parses to an empty object here, so it yields no code and an
    // empty message.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    std::optional<std::int64_t> code;
    const QJsonValue codeValue = object.value(QStringLiteral("code"));
    // Only a whole number is kept as the code: 4001 is kept, while 4001.5 or the string "4001"
    // gives no code.
    if (codeValue.isDouble() && std::trunc(codeValue.toDouble()) == codeValue.toDouble())
        code = codeValue.toInteger();
    return {code, object.value(QStringLiteral("message")).toString()};
}

// One event per request, a failure or a completion; the duration runs from the start of sendWith,
// and status 0 means no answer came, so no status field is written.
void record(const QZDiagnosticRecorder &diagnostics, const QString &label, const QElapsedTimer &timer, int status,
            const std::optional<QString> &failure)
{
    QZDiagnosticEvent event;
    event.level = failure ? QZDiagnosticLevel::failure : QZDiagnosticLevel::progress;
    event.category = category;
    event.name = failure ? QStringLiteral("request.failed") : QStringLiteral("request.completed");
    event.fields.insert(QStringLiteral("label"), QZDiagnosticFieldValue::text(label));
    event.fields.insert(QStringLiteral("duration_ms"), QZDiagnosticFieldValue::integer(timer.elapsed()));
    if (status != 0)
        event.fields.insert(QStringLiteral("status"), QZDiagnosticFieldValue::integer(status));
    if (failure)
        event.fields.insert(QStringLiteral("failure"), QZDiagnosticFieldValue::text(*failure));
    diagnostics.record(event);
}

} // namespace

// Every input is moved into one Core that copies of the client then share.
QZCMSBackendClient::QZCMSBackendClient(QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient,
                                       QZDiagnosticRecorder diagnostics, AcceptLanguageProvider acceptLanguageProvider,
                                       SessionProvider sessionProvider)
    : m_core(std::make_shared<const Core>(Core{std::move(environment), std::move(httpClient), std::move(diagnostics),
                                               std::move(acceptLanguageProvider), std::move(sessionProvider)}))
{
}

// Forwards to the static form so that the coroutine holds a copy of m_core rather than this
// client.
QCoro::Task<QZHTTPResponse> QZCMSBackendClient::send(QZCMSRequest request, std::stop_token token) const
{
    return sendWith(m_core, std::move(request), std::move(token));
}

QCoro::Task<void> QZCMSBackendClient::responses(QZCMSRequest request,
                                                std::function<void(QZCMSResponseSnapshot)> deliver,
                                                std::stop_token token) const
{
    return responsesWith(m_core, std::move(request), std::move(deliver), std::move(token));
}

QCoro::Task<void> QZCMSBackendClient::removeCachedResponses(QString accountNo) const
{
    QZCMSResponseCache::removeAccount(accountNo);
    co_return;
}

QCoro::Task<void> QZCMSBackendClient::removeAllCachedResponses() const
{
    QZCMSResponseCache::removeAll();
    co_return;
}

// With no provider the request carries no credentials and is cached under the empty account.
QCoro::Task<std::optional<QZBackendSessionSnapshot>> QZCMSBackendClient::sessionOf(std::shared_ptr<const Core> core)
{
    if (!core->sessionProvider)
        co_return std::nullopt;
    QCoro::Task<std::optional<QZBackendSessionSnapshot>> lookup = core->sessionProvider();
    co_return co_await std::move(lookup);
}

QCoro::Task<void> QZCMSBackendClient::responsesWith(std::shared_ptr<const Core> core, QZCMSRequest request,
                                                    std::function<void(QZCMSResponseSnapshot)> deliver,
                                                    std::stop_token token)
{
    // The cache is read only under the cache-first form, under the signed-in account or the empty
    // one when there is no session.
    if (request.cachePolicy.form == QZCMSRequestCachePolicy::Form::cacheFirst) {
        QCoro::Task<std::optional<QZBackendSessionSnapshot>> lookup = sessionOf(core);
        const std::optional<QZBackendSessionSnapshot> session = co_await std::move(lookup);
        // The kept answer is handed over before the network request goes out; if sendWith then
        // throws, that delivery still stands.
        if (std::optional<QZCMSResponseSnapshot> kept =
                QZCMSResponseCache::lookup(session ? session->accountNo : QString(), request))
            deliver(*std::move(kept));
    }
    QCoro::Task<QZHTTPResponse> sending = sendWith(core, std::move(request), std::move(token));
    QZHTTPResponse response = co_await std::move(sending);
    // The network answer comes last and carries a default QZCMSResponseSource.
    deliver(QZCMSResponseSnapshot{std::move(response), QZCMSResponseSource{}});
}

QCoro::Task<QZHTTPResponse> QZCMSBackendClient::sendWith(std::shared_ptr<const Core> core, QZCMSRequest request,
                                                         std::stop_token token)
{
    const QString label = request.label.value_or(request.path);
    QElapsedTimer timer;
    timer.start();
    // Each failure path throws through this lambda, so it is recorded once with its kind code and,
    // when an answer came, its status.
    const auto fail = [&](const QZCMSBackendError &error, int status = 0) {
        record(core->diagnostics, label, timer, status, error.kindCode());
        return error;
    };
    const QZBackendConfiguration &backend = core->environment.backend();
    // The cheap checks run in order (disabled, bad URL, already cancelled) before any session
    // lookup or network work.
    if (!backend.isEnabled)
        throw fail(QZCMSBackendError::backendDisabled());
    const std::optional<QUrl> url = requestURL(backend.baseURL, request);
    if (!url)
        throw fail(QZCMSBackendError::invalidURL());
    if (token.stop_requested())
        throw fail(QZCMSBackendError::cancelled());

    QCoro::Task<std::optional<QZBackendSessionSnapshot>> lookup = sessionOf(core);
    const std::optional<QZBackendSessionSnapshot> session = co_await std::move(lookup);

    QZHTTPRequest httpRequest;
    httpRequest.method = request.method == QZHTTPMethod::post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET");
    httpRequest.url = *url;
    httpRequest.body = bodyBytes(request.body);
    // Seconds become whole milliseconds, rounded, with negatives clamped to zero: 2.5 gives 2500
    // ms, -1 gives 0.
    httpRequest.timeout = std::chrono::milliseconds(std::llround(std::max(request.timeoutSeconds, 0.0) * 1000));
    httpRequest.maximumBodyBytes = maximumAnswerBytes;
    const auto header = [&httpRequest](const char *name, QByteArray value) {
        httpRequest.headers.append(std::pair<QByteArray, QByteArray>(QByteArray(name), std::move(value)));
    };
    header("Accept", QZCMSWireContract::jsonContentType);
    // Content-Type is sent only when there is a body; Accept always.
    if (!std::holds_alternative<std::monostate>(request.body))
        header("Content-Type", QZCMSWireContract::jsonContentType);
    header(QZCMSWireContract::appIDHeader, core->environment.identity().backendAppID.toUtf8());
    if (core->acceptLanguageProvider)
        header(QZCMSWireContract::acceptLanguageHeader, core->acceptLanguageProvider().toUtf8());
    // Without a session neither the bearer token nor the account number is sent.
    if (session) {
        header(QZCMSWireContract::authorizationHeader,
               QByteArray(QZCMSWireContract::bearerPrefix) + session->sessionToken.toUtf8());
        header(QZCMSWireContract::accountNumberHeader, session->accountNo.toUtf8());
    }

    QZHTTPResponse response;
    // Only a QZCMSBackendError from the HTTP client is recorded here before being rethrown; any
    // other exception passes on unrecorded.
    try {
        QCoro::Task<QZHTTPResponse> exchange = core->httpClient->send(std::move(httpRequest), token);
        response = co_await std::move(exchange);
    } catch (const QZCMSBackendError &error) {
        throw fail(error);
    }
    // A 401 keeps only the body's message; any business code is dropped.
    if (response.status == 401) {
        const QString message = failureDetails(response.body).second;
        throw fail(QZCMSBackendError::unauthorized(message), response.status);
    }
    // Any other status outside 200 to 299 becomes an http error, e.g. 503 is recorded as
    // "http_503" with the body's code and message.
    if (response.status < 200 || response.status > 299) {
        const auto [code, message] = failureDetails(response.body);
        throw fail(QZCMSBackendError::http(response.status, code, QString::fromUtf8(response.reasonPhrase), message),
                   response.status);
    }
    record(core->diagnostics, label, timer, response.status, std::nullopt);
    const QString accountNo = session ? session->accountNo : QString();
    // The cache is written only on success, so a failed request leaves kept answers as they were.
    if (request.cachePolicy.form != QZCMSRequestCachePolicy::Form::none)
        QZCMSResponseCache::store(accountNo, request, response);
    // Invalidation runs after the store, under the same account as the store.
    for (const QString &cacheNamespace : request.invalidatedNamespaces)
        QZCMSResponseCache::removeNamespace(accountNo, cacheNamespace);
    co_return response;
}
