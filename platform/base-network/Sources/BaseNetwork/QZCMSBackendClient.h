#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseNetwork/QZCMSRequest.h>
#include <BaseNetwork/QZCMSResponseCache.h>
#include <BaseNetwork/QZHTTPClient.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// Sends the product's requests to the backend of the application environment under the wire contract written down
// in WIRE.md beside this library: JSON bodies, the session's credentials in headers, statuses mapped to
// QZCMSBackendError. Copies share nothing but what they were built from; a request in flight keeps what it needs.
class QZCMSBackendClient
{
public:
    using AcceptLanguageProvider = std::function<QString()>;
    // Called once per request; no session means the request carries no credentials.
    using SessionProvider = std::function<QCoro::Task<std::optional<QZBackendSessionSnapshot>>()>;

    // Every answer of the interface is a small JSON document; a body past this, error answers included, is refused as
    // invalidResponse before it is all in memory.
    static constexpr qint64 maximumAnswerBytes = 4 * 1024 * 1024;

    QZCMSBackendClient(QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient,
                       QZDiagnosticRecorder diagnostics, AcceptLanguageProvider acceptLanguageProvider,
                       SessionProvider sessionProvider = {});

    // The undecoded answer of a 2xx status; otherwise throws QZCMSBackendError (see WIRE.md).
    QCoro::Task<QZHTTPResponse> send(QZCMSRequest request, std::stop_token token = {}) const;

    // Hands `deliver` the answers of a request as they come: under the cache-first form the kept answer first, when
    // there is one, then the network's; under the others the network's only. Throws as send() does, after what was
    // delivered stays delivered.
    QCoro::Task<void> responses(QZCMSRequest request, std::function<void(QZCMSResponseSnapshot)> deliver,
                                std::stop_token token = {}) const;

    // Kept answers are shared by every backend client of the process.
    QCoro::Task<void> removeCachedResponses(QString accountNo) const;
    QCoro::Task<void> removeAllCachedResponses() const;

private:
    struct Core;
    static QCoro::Task<QZHTTPResponse> sendWith(std::shared_ptr<const Core> core, QZCMSRequest request,
                                                std::stop_token token);
    static QCoro::Task<void> responsesWith(std::shared_ptr<const Core> core, QZCMSRequest request,
                                           std::function<void(QZCMSResponseSnapshot)> deliver, std::stop_token token);
    static QCoro::Task<std::optional<QZBackendSessionSnapshot>> sessionOf(std::shared_ptr<const Core> core);

    std::shared_ptr<const Core> m_core;
};
