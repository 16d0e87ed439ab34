#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QZSQLiteDatabase;

namespace BackendStandIn {

class BackendAccounts;
class BackendEmailCodes;
class BackendFeedback;

// One request as a route sees it: the credentials of the wire contract's headers, the JSON object of the body (empty
// for a GET), the query items and what the route's pattern captured of the path.
struct BackendCall
{
    QString accountNo;
    QString bearerToken;
    QString appID;
    QString acceptLanguage;
    QJsonObject body;
    QMap<QString, QString> query;
    QStringList pathArguments;
};

struct BackendAnswer
{
    int status = 200;
    QJsonObject body;
    // Bytes answered instead of the JSON body, with their content type (pictures).
    std::optional<std::pair<QByteArray, QString>> rawBody = std::nullopt;

    static BackendAnswer failure(int status, const QString &message)
    {
        return {status, QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}};
    }
};

using BackendHandler = std::function<BackendAnswer(const BackendCall &)>;

// Where routes are installed. The server answers faults, logs and bad bodies around every handler. A path may hold
// regular-expression groups, whose matches reach the handler as path arguments; fault files name a route by its
// endpoint, the last component of its path unless the route names one.
class BackendRouter
{
public:
    virtual ~BackendRouter() = default;
    virtual void post(const QString &path, BackendHandler handler, QString endpoint = {}) = 0;
    virtual void get(const QString &path, BackendHandler handler, QString endpoint = {}) = 0;
};

// What the routes of every interface work on.
struct BackendServices
{
    BackendAccounts &accounts;
    BackendFeedback &feedback;
    BackendEmailCodes &emailCodes;
    // The folder whose pictures the avatar route serves.
    QString avatarDirectory;
};

// Every interface's tables and routes (BackendRoutes.cpp lists them).
void createTables(QZSQLiteDatabase &database);
void installRoutes(BackendRouter &router, BackendServices services);
void installAccountRoutes(BackendRouter &router, BackendServices services);
void installEmailLoginRoutes(BackendRouter &router, BackendServices services);
void installAvatarRoutes(BackendRouter &router, BackendServices services);
void installFeedbackRoutes(BackendRouter &router, BackendServices services);
void installDiagnosticsRoutes(BackendRouter &router, BackendServices services);

} // namespace BackendStandIn
