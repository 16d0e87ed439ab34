#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseNetwork/QZCMSRequest.h>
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

    QZCMSBackendClient(QZAppEnvironment environment, std::shared_ptr<QZHTTPClient> httpClient,
                       QZDiagnosticRecorder diagnostics, AcceptLanguageProvider acceptLanguageProvider,
                       SessionProvider sessionProvider = {});

    // The undecoded answer of a 2xx status; otherwise throws QZCMSBackendError (see WIRE.md).
    QCoro::Task<QZHTTPResponse> send(QZCMSRequest request, std::stop_token token = {}) const;

    // No request caches its answer yet (every caller asks for no cache), so these have nothing to drop.
    QCoro::Task<void> removeCachedResponses(QString accountNo) const;
    QCoro::Task<void> removeAllCachedResponses() const;

private:
    struct Core;
    static QCoro::Task<QZHTTPResponse> sendWith(std::shared_ptr<const Core> core, QZCMSRequest request,
                                                std::stop_token token);

    std::shared_ptr<const Core> m_core;
};
