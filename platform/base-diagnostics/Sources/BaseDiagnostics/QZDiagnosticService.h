#pragma once

#include <BaseDiagnostics/QZDiagnosticPackage.h>
#include <BaseDiagnostics/QZDiagnosticPackageBuilder.h>
#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QZDiagnosticLogStore;
class QZHTTPClient;

// Turns the log store into diagnostic packages and uploads them to the backend under the signed-in session: the
// log provider of feedback and crash reports, and the source of the user's own export. Main thread; packages are made
// on a thread of their own.
class QZDiagnosticService final : public QZDiagnosticLogProviding
{
public:
    // Asked anew for every upload; no session sends the package without credentials.
    using SessionProvider = std::function<QCoro::Task<std::optional<QZBackendSessionSnapshot>>()>;

    QZDiagnosticService(std::shared_ptr<QZDiagnosticLogStore> store, QZAppEnvironment environment,
                        std::shared_ptr<QZHTTPClient> httpClient, SessionProvider sessionProvider,
                        QZDiagnosticPackageBuilder packageBuilder, QZDiagnosticRecorder diagnostics,
                        QZDiagnosticRedaction redaction = QZDiagnosticRedaction::current());

    // The logs of the last day.
    QCoro::Task<QZDiagnosticPackage> preparePackage() override;
    // The logs written within `interval`, redacted, with a summary of the application; throws QZZipArchiveError.
    QCoro::Task<QZDiagnosticPackage> preparePackage(std::chrono::seconds interval);
    // POST "/v1/diagnostics/packages"; a refusal or a lost connection is a result with the status "failed".
    QCoro::Task<QZDiagnosticUploadResult> upload(QZDiagnosticPackage package) override;

private:
    struct Core;
    std::shared_ptr<const Core> m_core;
};
