#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class QZSQLiteDatabase;

namespace BackendStandIn {

class BackendAccounts;

// One request as a route sees it: the credentials of the wire contract's headers and the JSON object of the body.
struct BackendCall
{
    QString accountNo;
    QString bearerToken;
    QString appID;
    QString acceptLanguage;
    QJsonObject body;
};

struct BackendAnswer
{
    int status = 200;
    QJsonObject body;

    static BackendAnswer failure(int status, const QString &message)
    {
        return {status, QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}};
    }
};

using BackendHandler = std::function<BackendAnswer(const BackendCall &)>;

// Where routes are installed. The server answers faults, logs and bad bodies around every handler.
class BackendRouter
{
public:
    virtual ~BackendRouter() = default;
    virtual void post(const QString &path, BackendHandler handler) = 0;
};

// What the routes of every interface work on.
struct BackendServices
{
    BackendAccounts &accounts;
};

// Every interface's tables and routes (BackendRoutes.cpp lists them).
void createTables(QZSQLiteDatabase &database);
void installRoutes(BackendRouter &router, BackendServices services);
void installAccountRoutes(BackendRouter &router, BackendServices services);

} // namespace BackendStandIn
