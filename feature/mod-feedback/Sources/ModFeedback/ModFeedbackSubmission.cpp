#include "ModFeedbackSubmission.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <PlatformAsync/CancellationError.h>

namespace ModFeedbackSubmission {

QCoro::Task<QZDiagnosticUploadResult> prepareAndUploadDiagnostics(std::shared_ptr<QZDiagnosticLogProviding> provider)
{
    if (!provider)
        co_return QZDiagnosticUploadResult::failed(QStringLiteral("diagnostics_unavailable"));
    std::optional<QZDiagnosticPackage> package;
    try {
        QCoro::Task<QZDiagnosticPackage> preparation = provider->preparePackage();
        package = co_await std::move(preparation);
    } catch (const PlatformAsync::CancellationError &) {
        throw;
    } catch (const std::exception &) {
        // Why it failed stays with the provider's own log; the feedback goes out without it.
    }
    if (!package)
        co_return QZDiagnosticUploadResult::failed(QStringLiteral("diagnostic_package_failed"));
    QCoro::Task<QZDiagnosticUploadResult> upload = provider->upload(*std::move(package));
    co_return co_await std::move(upload);
}

QString diagnosticJSON(const QZDiagnosticUploadResult &result)
{
    // QJsonObject keeps its keys sorted, which is the order the backend is promised.
    return QString::fromUtf8(QJsonDocument(QJsonArray{result.toJson()}).toJson(QJsonDocument::Compact));
}

} // namespace ModFeedbackSubmission
