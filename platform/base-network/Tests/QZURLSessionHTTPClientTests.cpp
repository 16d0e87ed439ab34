/*
 * Tests QZURLSessionHTTPClient against raw TCP servers on loopback, so each case controls the
 * exact bytes of the answer. The cases cover chunked and length framing, conflicting or folded
 * lengths, interim answers, the body limit, the request as it leaves the client, a client
 * destroyed mid-transfer, and proxy routing from the environment. Every client gets a manual clock
 * that no test advances, so no timeout interferes and each outcome comes from the bytes and the
 * connection alone.
 */
#include <BaseNetwork/QZCMSBackendError.h>
#include <BaseNetwork/QZURLSessionHTTPClient.h>

#include <PlatformAsync/ManualClock.h>
#include <PlatformAsync/TaskHandle.h>
#include <TestSupport/EventLoop.h>
#include <TestSupport/RunTask.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A server that answers every request with the same bytes exactly as given, framing faults and all, once the
// request's head and body are in. It closes the connection after the answer only when told to: an answer left open
// shows that the client judged the bytes themselves, not the end of the connection.
class RawAnswerServer
{
public:
    RawAnswerServer(QByteArray answer, bool closeAfterAnswer)
        : m_answer(std::move(answer))
        , m_close(closeAfterAnswer)
    {
        // With no port given, QTcpServer picks a free one, and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(m_server.serverPort())); }
    // The whole request, head and body, as it arrived; empty until one is complete.
    const QByteArray &request() const { return m_request; }

private:
    void read(QTcpSocket *socket)
    {
        m_received += socket->readAll();
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        // Only the first complete request is answered; any bytes after it only accumulate.
        if (headEnd < 0 || !m_request.isEmpty())
            return;
        qsizetype bodyLength = 0;
        // Content-Length is matched without regard to case, and the last such line in the head
        // wins.
        for (const QByteArray &line : m_received.first(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                bodyLength = line.mid(qstrlen("content-length:")).trimmed().toLongLong();
        }
        // The request is whole once the head, the four bytes of its blank line and the body are
        // in. A head ending at offset 60 with Content-Length 8 needs 72 bytes.
        if (m_received.size() < headEnd + 4 + bodyLength)
            return;
        m_request = m_received;
        socket->write(m_answer);
        if (m_close)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_close;
    QByteArray m_received;
    QByteArray m_request;
};

// Sets environment variables for one scope and puts back what was there.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(const QList<std::pair<const char *, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            // The old value and whether the variable was set at all are both saved, so a variable
            // that was absent is unset again, not left empty.
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
            // A null QByteArray unsets the variable; an empty but non-null one would set it to
            // empty.
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const Saved &saved : m_saved)
            saved.wasSet ? qputenv(saved.name, saved.value) : qunsetenv(saved.name);
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

// Sends one request on a task of its own, so that the test can drive the event loop, the clock and the client's life
// while it runs.
PlatformAsync::TaskHandle<QZHTTPResponse> start(std::shared_ptr<QZHTTPClient> client, QZHTTPRequest request)
{
    // The task's own stop token goes to send, so stopping the task cancels the request.
    return PlatformAsync::spawn([client = std::move(client), request](std::stop_token token) {
        return client->send(request, std::move(token));
    });
}

QZHTTPRequest requestFor(const QUrl &url)
{
    QZHTTPRequest request;
    request.method = "GET";
    request.url = url;
    return request;
}

// The task's answer as "<status> <reason>: <body>", or "error <kind>" for the backend error it ended with.
std::string outcomeOf(const PlatformAsync::TaskHandle<QZHTTPResponse> &task)
{
    try {
        // runTask rethrows the task's exception; only QZCMSBackendError is turned into text, and
        // any other exception fails the test.
        const QZHTTPResponse response = BerthixTesting::runTask(task.value());
        return QByteArray(QByteArray::number(response.status) + ' ' + response.reasonPhrase + ": " + response.body)
            .toStdString();
    } catch (const QZCMSBackendError &error) {
        return "error " + error.kindCode().toStdString();
    }
}

struct RawCase
{
    const char *name;
    QByteArray answer;
    bool closeAfterAnswer;
    std::optional<qint64> maximumBodyBytes;
    std::string expected;
};

TEST(QZURLSessionHTTPClient, AnAnswerIsWhatItsFramingSaysAndBrokenFramingIsNoAnswer)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // In the first row, chunk sizes 5 and 6 join "hello" and " world". In the mid-chunk row, hex
    // 10 announces 16 bytes but only "abc" arrive before the close. A Content-Length of 20 with 5
    // bytes sent is likewise cut short. The interim 100 answer's length of 9 must not frame the
    // final answer.
    const QList<RawCase> cases = {
        {"a whole chunked answer is its chunks joined", chunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", false,
         std::nullopt, "200 OK: hello world"},
        {"a chunk size that is not a number is no answer", chunked + "5\r\nhello\r\nzz\r\n world\r\n0\r\n\r\n", false,
         std::nullopt, "error transport"},
        {"a chunked answer closed mid-chunk is no answer", chunked + "5\r\nhello\r\n10\r\nabc", true, std::nullopt,
         "error transport"},
        {"an answer closed before its announced length is no answer",
         "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nhello", true, std::nullopt, "error transport"},
        {"a status keeps its own reason phrase", "HTTP/1.1 418 I'm a teapot\r\nContent-Length: 2\r\n\r\nno", false,
         std::nullopt, "418 I'm a teapot: no"},
        {"a redirect is handed back, not followed",
         "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", false, std::nullopt, "302 Found: "},
        {"two differing lengths leave the body's end unknown, so the answer is none",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 11\r\n\r\nhello world", false, std::nullopt,
         "error transport"},
        {"a length listed twice with differing values is no answer",
         "HTTP/1.1 200 OK\r\nContent-Length: 11, 5\r\n\r\nhello world", false, std::nullopt, "error transport"},
        {"a length sent twice with the same value is that length",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello", false, std::nullopt,
         "200 OK: hello"},
        {"a length listed twice with the same value is that length",
         "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\nhello", false, std::nullopt, "200 OK: hello"},
        {"a length that is not a number is no answer", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", false,
         std::nullopt, "error transport"},
        {"a length folded onto a second line is no answer, not its first part",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n 12\r\n\r\nhello world!", true, std::nullopt, "error transport"},
        {"a header folded with a tab is no answer",
         "HTTP/1.1 200 OK\r\nX-Note: one\r\n\ttwo\r\nContent-Length: 5\r\n\r\nhello", false, std::nullopt,
         "error transport"},
        {"an interim answer's length is not the final answer's",
         "HTTP/1.1 100 Continue\r\nContent-Length: 9\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false,
         std::nullopt, "200 OK: hello"},
        {"a body is abandoned as soon as it passes the limit, before it ends",
         chunked + "800\r\n" + QByteArray(0x800, 'x') + "\r\n", false, 1024, "error invalid_response"},
    };
    for (const RawCase &row : cases) {
        SCOPED_TRACE(row.name);
        RawAnswerServer server(row.answer, row.closeAfterAnswer);
        QZHTTPRequest request = requestFor(server.url());
        request.maximumBodyBytes = row.maximumBodyBytes;
        // A fresh server and client for each row keep one row's connection or captured request out
        // of the next.
        const auto task =
            start(std::make_shared<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>()), request);
        ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
        EXPECT_EQ(outcomeOf(task), row.expected);
    }
}

TEST(QZURLSessionHTTPClient, TheRequestGoesAsAskedAndAsksForAnUnencodedAnswer)
{
    // A 204 with no body lets the test look at the sent bytes without any body framing in the
    // answer.
    RawAnswerServer server("HTTP/1.1 204 No Content\r\n\r\n", false);
    QZHTTPRequest request = requestFor(server.url());
    request.method = "PATCH";
    request.headers = {{"Content-Type", "text/plain"}, {"X-Probe", "one"}};
    request.body = "the body";
    const auto task =
        start(std::make_shared<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>()), request);
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));

    EXPECT_EQ(outcomeOf(task), "204 No Content: ");
    const QByteArray sent = server.request();
    EXPECT_TRUE(sent.startsWith("PATCH /answer HTTP/1.1\r\n")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\r\nAccept-Encoding: identity\r\n")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("\r\nX-Probe: one\r\n")) << sent.toStdString();
    // The body comes last, right after the blank line that ends the head.
    EXPECT_TRUE(sent.endsWith("\r\n\r\nthe body")) << sent.toStdString();
}

TEST(QZURLSessionHTTPClient, AClientDestroyedMidTransferEndsItAsCancelled)
{
    // An empty answer means the server never replies, so the transfer stays open until something
    // else ends it.
    RawAnswerServer server({}, false);
    auto client = std::make_unique<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>());
    // The task does not keep the client: only the test does.
    const auto task = PlatformAsync::spawn([client = client.get(), request = requestFor(server.url())](
                                               std::stop_token token) { return client->send(request, token); });
    // Waiting until the server holds the whole request makes sure the transfer is underway when
    // the client goes.
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return !server.request().isEmpty(); }));
    // The destructor shuts the transfer thread down, which ends the waiting send as cancelled.
    client.reset();
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return task.isFinished(); }));
    EXPECT_EQ(outcomeOf(task), "error cancelled");
}

TEST(QZURLSessionHTTPClient, OnlyHostsBeyondLoopbackGoThroughTheEnvironmentsProxy)
{
    RawAnswerServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nproxy", false);
    RawAnswerServer direct("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ndirect", false);
    // http_proxy names the proxy server's address without a path, and both spellings of no_proxy
    // are unset so that neither one exempts a host.
    const ScopedEnvironment environment({{"http_proxy", proxy.url().toString(QUrl::RemovePath).toUtf8()},
                                         {"no_proxy", QByteArray()},
                                         {"NO_PROXY", QByteArray()}});
    const auto client = std::make_shared<QZURLSessionHTTPClient>(std::make_shared<PlatformAsync::ManualClock>());

    const auto loopback = start(client, requestFor(direct.url()));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return loopback.isFinished(); }));
    EXPECT_EQ(outcomeOf(loopback), "200 OK: direct");
    // The loopback request went direct even though a proxy was set, so the proxy saw nothing.
    EXPECT_TRUE(proxy.request().isEmpty());

    const auto beyond = start(client, requestFor(QUrl(QStringLiteral("http://berthix.invalid/answer"))));
    ASSERT_TRUE(BerthixTesting::runUntil([&] { return beyond.isFinished(); }));
    EXPECT_EQ(outcomeOf(beyond), "200 OK: proxy");
    // A request through the proxy carries the full URL in its request line. The .invalid host is
    // never resolved; the proxy answers for it.
    EXPECT_TRUE(proxy.request().startsWith("GET http://berthix.invalid/answer HTTP/1.1\r\n"))
        << proxy.request().toStdString();
}

} // namespace
