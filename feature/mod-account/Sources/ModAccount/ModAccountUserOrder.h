#pragma once

#include <BaseNetwork/QZCMSRequest.h>
#include <ModAccountAPI/ModAccountTypes.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The account refresh exchange, POST "/v1/app-login/user_order": the request for a session and its decoded answer.
// Answers are read leniently by key (camel case, then snake case; missing or null falls through) and strictly by
// type (a present value of the wrong JSON type fails the whole answer).
namespace ModAccountUserOrder {

struct LinkedIdentity
{
    QString userID;
    QString accountNo;
    QString accountChannel;

    bool operator==(const LinkedIdentity &) const = default;
};

struct Response
{
    std::int64_t code = 200;
    std::optional<QString> message;
    std::optional<QString> appID;
    QString accountChannel;
    // The feature-configuration payload, re-encoded as compact JSON.
    std::optional<QByteArray> featureConfigData;
    std::optional<ModAccountServerAppUpdateConfiguration> appUpdateConfiguration;
    std::optional<QString> accountNo;
    std::optional<QString> appAccountSession;
    std::optional<QString> nickName;
    std::optional<QString> headimgURL;
    QList<LinkedIdentity> linkedAccounts;

    bool operator==(const Response &) const = default;
};

QZCMSRequest request(const std::optional<ModAccountSession> &session);

// Nothing when the body is not one JSON object of the expected shape.
std::optional<Response> decode(const QByteArray &body);

// The failure of an answer whose code is not 200: its message, else "Account request failed (<code>)".
std::optional<ModAccountClientError> successTestFailure(const Response &response);

} // namespace ModAccountUserOrder
