#include "BackendServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>

#include <BaseDatabase/QZSQLiteDatabase.h>
#include <BaseNetwork/QZCMSWireContract.h>
#include <httplib.h>

#include <BackendStandIn/BackendAccounts.h>
#include <BackendStandIn/BackendEmailCodes.h>
#include <BackendStandIn/BackendFaults.h>
#include <BackendStandIn/BackendFeedback.h>
#include <BackendStandIn/BackendRouter.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace BackendStandIn {

namespace {

QString header(const httplib::Request &request, const char *name)
{
    return QString::fromStdString(request.get_header_value(name));
}

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

const char *const jsonType = QZCMSWireContract::jsonContentType;

} // namespace

// Impl holds all server state and is itself the BackendRouter the route files register on.
// database is declared before the stores, so it is built before they receive it.
struct BackendServer::Impl final : BackendRouter
{
    explicit Impl(const HostPaths &hostPaths)
        : paths(hostPaths)
        , database(std::make_shared<QZSQLiteDatabase>(hostPaths.root() + QStringLiteral("/var/backend/backend.sqlite"),
                                                      QZSQLiteDatabaseOptions::durableState(),
                                                      QStringLiteral("backend")))
        , accounts(database)
        , feedback(database)
        , emailCodes(database, hostPaths.root() + QStringLiteral("/var/mail"))
        , faults(hostPaths.controlDirectory())
    {
    }

    void post(const QString &path, BackendHandler handler, QString endpoint) override
    {
        server.Post(path.toStdString(), route(path, std::move(handler), std::move(endpoint)));
    }

    void get(const QString &path, BackendHandler handler, QString endpoint) override
    {
        server.Get(path.toStdString(), route(path, std::move(handler), std::move(endpoint)));
    }

    httplib::Server::Handler route(const QString &path, BackendHandler handler, QString endpoint)
    {
        // Without an explicit endpoint, the last path component names the route: "/api/v1/login"
        // gives "login".
        if (endpoint.isEmpty())
            endpoint = path.section(QLatin1Char('/'), -1);
        // The lambda copies the endpoint and handler but captures this, so it is valid only while
        // Impl, which owns the server, exists.
        return [this, endpoint, handler](const httplib::Request &request, httplib::Response &response) {
            serve(endpoint, handler, request, response);
        };
    }

    void serve(const QString &endpoint, const BackendHandler &handler, const httplib::Request &request,
               httplib::Response &response)
    {
        BackendCall call;
        const QString authorization = header(request, QZCMSWireContract::authorizationHeader);
        // An Authorization header without the bearer prefix leaves the token empty.
        if (authorization.startsWith(QLatin1String(QZCMSWireContract::bearerPrefix)))
            call.bearerToken = authorization.mid(int(qstrlen(QZCMSWireContract::bearerPrefix)));
        call.accountNo = header(request, QZCMSWireContract::accountNumberHeader);
        call.appID = header(request, QZCMSWireContract::appIDHeader);
        call.acceptLanguage = header(request, QZCMSWireContract::acceptLanguageHeader);
        for (const auto &[name, value] : request.params)
            call.query.insert(QString::fromStdString(name), QString::fromStdString(value));
        // Index 0 is the whole path match, so capture groups start at 1: a pattern
        // "/feedback/(\\d+)" on "/feedback/7" yields ["7"].
        for (std::size_t index = 1; index < request.matches.size(); ++index)
            call.pathArguments.append(QString::fromStdString(request.matches[index].str()));
        // The request is recorded before any fault applies, with the token kept only as its hash,
        // so a test sees even requests that a fault answered.
        remember({QString::fromStdString(request.method), QString::fromStdString(request.path), call.accountNo,
                  call.bearerToken.isEmpty() ? QString() : tokenHash(call.bearerToken), call.acceptLanguage,
                  call.query});

        // A hold comes first, then a close, then an injected status or body; a close or an
        // injected answer returns without calling the handler.
        const BackendFault fault = faults.faultFor(endpoint);
        hold(fault.hold);
        if (fault.closeConnection) {
            // Headers promise a body that never comes: the client sees the connection close mid-answer.
            response.set_content_provider(64, jsonType, [](size_t, size_t, httplib::DataSink &) { return false; });
            // Logged with status 0, because no complete answer is sent.
            log(request, 0);
            return;
        }
        if (fault.status || fault.body) {
            // A body without a status answers 200; a status without a body answers the standard
            // failure object carrying that status.
            response.status = fault.status.value_or(200);
            response.set_content(
                fault.body ? fault.body->toStdString()
                           : compact(BackendAnswer::failure(response.status, QStringLiteral("Injected failure.")).body),
                jsonType);
            if (fault.contentEncoding)
                response.set_header("Content-Encoding", fault.contentEncoding->toStdString());
            log(request, response.status);
            return;
        }
        QJsonParseError error;
        const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &error);
        // Only a GET with an empty body skips the JSON check; a POST with an empty body fails to
        // parse and gets 400.
        const bool bodyless = request.method == "GET" && request.body.empty();
        if (!bodyless)
            call.body = body.object();
        const BackendAnswer answer =
            bodyless || (error.error == QJsonParseError::NoError && body.isObject())
                ? handler(call)
                : BackendAnswer::failure(400, QStringLiteral("The body is not a JSON object."));
        response.status = answer.status;
        // A raw body, such as a picture, is sent with its own content type instead of JSON.
        if (answer.rawBody)
            response.set_content(answer.rawBody->first.toStdString(), answer.rawBody->second.toStdString());
        else
            response.set_content(compact(answer.body), jsonType);
        log(request, answer.status);
    }

    // Bounded, and cut short when the server stops, so that a test never waits on a held answer.
    void hold(std::chrono::milliseconds duration) const
    {
        const auto until = std::chrono::steady_clock::now() + duration;
        // Polling every 10 ms lets stop end a hold within about that long; a zero duration returns
        // at once.
        while (!stopping.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void remember(SeenRequest seenRequest)
    {
        const QMutexLocker locker(&mutex);
        seen.append(std::move(seenRequest));
    }

    // Method, path and status only: never headers or bodies.
    void log(const httplib::Request &request, int status)
    {
        const QMutexLocker locker(&mutex);
        // The file is opened for each line while the mutex is held, so lines from concurrent
        // requests never interleave; a failed open drops the line.
        QFile file(paths.logDirectory() + QStringLiteral("/backend.log"));
        if (file.open(QIODevice::Append))
            file.write(
                QByteArray::fromStdString(request.method + ' ' + request.path + ' ' + std::to_string(status) + '\n'));
    }

    QString urlFile() const { return paths.runDirectory() + QStringLiteral("/backend.url"); }

    HostPaths paths;
    std::shared_ptr<QZSQLiteDatabase> database;
    BackendAccounts accounts;
    BackendFeedback feedback;
    BackendEmailCodes emailCodes;
    BackendFaults faults;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable QMutex mutex;
    QList<SeenRequest> seen;
};

BackendServer::BackendServer(const HostPaths &paths)
{
    // These folders must exist before Impl opens the database under var/backend and the URL and
    // log files are written.
    QDir().mkpath(paths.root() + QStringLiteral("/var/backend"));
    QDir().mkpath(paths.runDirectory());
    QDir().mkpath(paths.logDirectory());
    m_impl = std::make_unique<Impl>(paths);
    createTables(*m_impl->database);
    installRoutes(*m_impl, BackendServices{m_impl->accounts, m_impl->feedback, m_impl->emailCodes,
                                           paths.root() + QStringLiteral("/var/avatars")});
    // An answer's head and body go out as separate writes: held back by Nagle's algorithm until the client's delayed
    // acknowledgement, the body of every answer on a kept-alive connection would come some 40 ms late.
    m_impl->server.set_tcp_nodelay(true);
    // Any free port is taken, so several servers can run side by side; baseURL reads the port
    // back.
    m_impl->port = m_impl->server.bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0)
        throw std::runtime_error("backend stand-in: no port on 127.0.0.1");
    Impl *impl = m_impl.get();
    m_impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // The server ignores stop() until its loop runs, so a stand-in stopped right after it started would listen on
    // and never be joined: wait for the loop (one that failed to start has ended its thread, which joins at once).
    for (int waited = 0; waited < 10'000 && !m_impl->server.is_running(); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The URL file is written only after the server loop has started, so whoever reads it finds a
    // listening server.
    QSaveFile file(m_impl->urlFile());
    const QByteArray url = baseURL().toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(url) != url.size() || !file.commit()) {
        // The thread must be joined before throwing: a throwing constructor runs no destructor,
        // and destroying a joinable std::thread terminates the program.
        stop();
        throw std::runtime_error("backend stand-in: the address file cannot be written");
    }
}

BackendServer::~BackendServer()
{
    stop();
}

QString BackendServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_impl->port);
}

BackendAccounts &BackendServer::accounts()
{
    return m_impl->accounts;
}

BackendFeedback &BackendServer::feedback()
{
    return m_impl->feedback;
}

BackendEmailCodes &BackendServer::emailCodes()
{
    return m_impl->emailCodes;
}

QList<SeenRequest> BackendServer::seenRequests() const
{
    const QMutexLocker locker(&m_impl->mutex);
    return m_impl->seen;
}

void BackendServer::stop()
{
    // After the first call has joined the thread, later calls such as the destructor's return
    // here.
    if (!m_impl->thread.joinable())
        return;
    // stopping is set before server.stop, so a request caught in hold returns promptly and the
    // join can finish.
    m_impl->stopping = true;
    m_impl->server.stop();
    m_impl->thread.join();
    // Removing the URL file means no client finds the address of a server that has stopped.
    QFile::remove(m_impl->urlFile());
}

QString BackendServer::tokenHash(const QString &token)
{
    // SHA-256 of the UTF-8 bytes as 64 lower-case hex characters, the form stored for e-mail codes
    // and recorded for bearer tokens.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace BackendStandIn
