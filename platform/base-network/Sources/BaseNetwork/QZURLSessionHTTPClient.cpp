#include "QZURLSessionHTTPClient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <BaseNetwork/LoopbackAddress.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Clock.h>

namespace {

// Loopback requests never go through a proxy the environment names: the stand-in backend lives on this machine.
class LoopbackDirectProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (BaseNetwork::isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Connection-level failures (1-99) and proxy failures (101-199) mean that no answer of the server arrived.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int value = static_cast<int>(error);
    return value > 0 && value < 200;
}

QCoro::Task<void> abortWhenExpired(std::shared_ptr<PlatformAsync::Clock> clock, std::chrono::milliseconds timeout,
                                   std::stop_token token, QPointer<QNetworkReply> reply, std::shared_ptr<bool> expired)
{
    try {
        co_await clock->sleep(timeout, std::move(token));
    } catch (const PlatformAsync::CancellationError &) {
        co_return;
    }
    if (reply && !reply->isFinished()) {
        *expired = true;
        reply->abort();
    }
}

} // namespace

QZURLSessionHTTPClient::QZURLSessionHTTPClient(std::shared_ptr<PlatformAsync::Clock> clock)
    : m_network(std::make_shared<QNetworkAccessManager>())
    , m_clock(clock ? std::move(clock) : std::make_shared<PlatformAsync::SystemClock>())
{
    m_network->setProxyFactory(new LoopbackDirectProxyFactory);
    m_network->setAutoDeleteReplies(false);
}

QZURLSessionHTTPClient::~QZURLSessionHTTPClient() = default;

QCoro::Task<QZHTTPResponse> QZURLSessionHTTPClient::send(QZHTTPRequest request, std::stop_token token)
{
    if (token.stop_requested())
        throw QZCMSBackendError::cancelled();
    const std::shared_ptr<QNetworkAccessManager> network = m_network;
    const std::shared_ptr<PlatformAsync::Clock> clock = m_clock;

    QNetworkRequest networkRequest(request.url);
    // Left to itself, Qt asks for compressed answers and decodes them, but hands on one cut short or undecodable as
    // if it were whole. Answers are asked for as they are, so the body read is the body sent and its size is what
    // the limit counts; one that comes encoded anyway is refused.
    networkRequest.setRawHeader("Accept-Encoding", "identity");
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        network->sendCustomRequest(networkRequest, request.method, request.body));
    const QPointer<QNetworkReply> guard(reply.get());

    // Aborting is posted: the token may be stopped from inside another coroutine, which must not run this one inline.
    auto cancelled = std::make_shared<bool>(false);
    const std::stop_callback onStop(token, [guard, cancelled] {
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, cancelled] {
                if (guard && !guard->isFinished()) {
                    *cancelled = true;
                    guard->abort();
                }
            },
            Qt::QueuedConnection);
    });
    // A body past the limit is abandoned as soon as it is seen, before it is all in memory.
    auto oversized = std::make_shared<bool>(false);
    if (const std::optional<qint64> limit = request.maximumBodyBytes) {
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                         [guard, oversized, limit = *limit](qint64 received, qint64 total) {
                             if (guard && !guard->isFinished() && (received > limit || total > limit)) {
                                 *oversized = true;
                                 guard->abort();
                             }
                         });
    }
    auto expired = std::make_shared<bool>(false);
    std::stop_source timerStop;
    QCoro::Task<void> timer = abortWhenExpired(clock, request.timeout, timerStop.get_token(), guard, expired);

    co_await qCoro(reply.get()).waitForFinished();
    timerStop.request_stop();
    co_await std::move(timer);

    // An answer can arrive whole before its progress is seen, so the limit is checked on what arrived too.
    if (*oversized || (request.maximumBodyBytes && reply->bytesAvailable() > *request.maximumBodyBytes))
        throw QZCMSBackendError::invalidResponse();
    if (*cancelled || (!*expired && reply->error() == QNetworkReply::OperationCanceledError))
        throw QZCMSBackendError::cancelled();
    if (*expired)
        throw QZCMSBackendError::timedOut();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportFailure(reply->error()))
        throw QZCMSBackendError::transport();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        throw QZCMSBackendError::invalidResponse();
    QZHTTPResponse response;
    response.status = status.toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.body = reply->readAll();
    co_return response;
}
