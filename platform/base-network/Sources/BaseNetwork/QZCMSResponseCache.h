#pragma once

#include <BaseNetwork/QZCMSRequest.h>
#include <BaseNetwork/QZHTTPClient.h>
#include <BaseTime/QZDate.h>

#include <QString>

#include <optional>

// Where an answer handed to a caller came from.
struct QZCMSResponseSource
{
    std::optional<QZDate> storedAt; // the time a kept answer was stored; none: the network's answer just now

    bool isNetwork() const { return !storedAt; }
    bool operator==(const QZCMSResponseSource &) const = default;
};

struct QZCMSResponseSnapshot
{
    QZHTTPResponse response;
    QZCMSResponseSource source;
};

// The answers of cached requests, kept in memory for the process by namespace, account, method, path and query, so
// that every backend client of the process sees what another stored and removes what another invalidated.
namespace QZCMSResponseCache {

std::optional<QZCMSResponseSnapshot> lookup(const QString &accountNo, const QZCMSRequest &request);
void store(const QString &accountNo, const QZCMSRequest &request, const QZHTTPResponse &response);
void removeNamespace(const QString &accountNo, const QString &cacheNamespace);
void removeAccount(const QString &accountNo);
void removeAll();

} // namespace QZCMSResponseCache
