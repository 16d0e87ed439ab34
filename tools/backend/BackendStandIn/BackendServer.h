#pragma once

#include <HostPaths/HostPaths.h>

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace BackendStandIn {

class BackendAccounts;
class BackendEmailCodes;
class BackendFeedback;

// One request as the stand-in saw it: enough for tests to tell which credentials reached it, never the secrets.
struct SeenRequest
{
    QString method;
    QString path; // as requested, without the query
    QString accountNo; // the account-number header, empty when absent
    QString bearerTokenHash; // SHA-256 (hex) of the bearer token, empty when absent
    QString acceptLanguage;
    QMap<QString, QString> query;

    bool operator==(const SeenRequest &) const = default;
};

// The stand-in backend of one host root: it listens on a free port of 127.0.0.1, writes its address to
// "<root>/var/run/backend.url", keeps its data in "<root>/var/backend/backend.sqlite" and reads fault files from
// "<root>/var/control" (see WIRE.md of BaseNetwork). Requests are served on threads of its own.
class BackendServer
{
public:
    // Opens the database and starts listening; throws std::runtime_error when it cannot.
    explicit BackendServer(const HostPaths &paths);
    ~BackendServer();
    BackendServer(const BackendServer &) = delete;
    BackendServer &operator=(const BackendServer &) = delete;

    QString baseURL() const;
    BackendAccounts &accounts();
    BackendFeedback &feedback();
    BackendEmailCodes &emailCodes();
    QList<SeenRequest> seenRequests() const;

    // Stops listening and ends held answers; waits for the requests in progress. Also done by the destructor.
    void stop();

    // The hash the stand-in keeps of a secret token.
    static QString tokenHash(const QString &token);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace BackendStandIn
