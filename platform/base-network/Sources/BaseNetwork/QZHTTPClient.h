#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <stop_token>
#include <utility>

using QZHTTPHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct QZHTTPRequest
{
    QByteArray method;
    QUrl url;
    QZHTTPHeaders headers;
    QByteArray body;
    std::chrono::milliseconds timeout{30000};
    // An answer whose body grows past this many bytes is abandoned as invalidResponse; none: no limit.
    std::optional<qint64> maximumBodyBytes;
};

// The raw answer: any status, undecoded.
struct QZHTTPResponse
{
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
};

// Moves one request over the network. It answers every status the server sent; it throws QZCMSBackendError only when
// no answer came: transport (no connection, a connection closed early, an answer whose head or framing is broken,
// whatever status it named), timedOut (the request's own timeout passed), cancelled (the token stopped) or
// invalidResponse (a body past the request's limit, or one sent with a content encoding: answers are asked for
// unencoded).
class QZHTTPClient
{
public:
    virtual ~QZHTTPClient() = default;
    virtual QCoro::Task<QZHTTPResponse> send(QZHTTPRequest request, std::stop_token token) = 0;
};
