/*
 * Makes diagnostic packages on a pool thread and posts them to the backend, reporting each outcome
 * to the recorder. The parts sit in one immutable Core behind a shared pointer, and each coroutine
 * copies that pointer first, so the parts stay alive while a task is suspended. Packaging throws
 * the archive's own error, unwrapped from the thread pool's wrapper, while uploading turns backend
 * errors into failed results.
 */
#include "QZDiagnosticService.h"

#include <QCoreApplication>
#include <QException>
#include <QJsonDocument>
#include <QSysInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <BaseLogging/QZDiagnosticLogStore.h>
#include <BaseNetwork/QZCMSBackendClient.h>
#include <BaseNetwork/QZCMSBackendError.h>

#include <QCoro/QCoroFuture>

struct QZDiagnosticService::Core
{
    std::shared_ptr<QZDiagnosticLogStore> store;
    QZAppEnvironment environment;
    QZCMSBackendClient backend;
    QZDiagnosticPackageBuilder packageBuilder;
    QZDiagnosticRecorder diagnostics;
    QZDiagnosticRedaction redaction;
};

namespace {

const QString category = QStringLiteral("base.diagnostics");

// What the logs cannot tell: which application, which build, on what system.
QJsonObject summaryOf(const QZAppEnvironment &environment, QZDate created)
{
    // created is written as UTC ISO 8601, from the same instant that stamps the package's file
    // name.
    return QJsonObject{
        {QStringLiteral("product"), environment.identity().productName},
        {QStringLiteral("identifier"), environment.identity().identifier},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("client"), environment.identity().clientQualifier},
        {QStringLiteral("system"), QSysInfo::prettyProductName()},
        {QStringLiteral("created"), BaseTime::toQDateTime(created).toUTC().toString(Qt::ISODate)},
    };
}

void recordUpload(const QZDiagnosticRecorder &diagnostics, const QZDiagnosticUploadResult &result)
{
    // Status alone picks the event: upload.completed at progress level, or upload.failed at
    // degraded level with the error code added; byte_count is recorded either way.
    const bool uploaded = result.status == QStringLiteral("uploaded");
    QZDiagnosticFields fields{{QStringLiteral("byte_count"), QZDiagnosticFieldValue::integer(result.byteCount)}};
    if (!uploaded)
        fields.insert(QStringLiteral("error"), QZDiagnosticFieldValue::text(result.error));
    diagnostics.record({uploaded ? QZDiagnosticLevel::progress : QZDiagnosticLevel::degraded, category,
                        uploaded ? QStringLiteral("upload.completed") : QStringLiteral("upload.failed"), std::nullopt,
                        fields});
}

} // namespace

QZDiagnosticService::QZDiagnosticService(std::shared_ptr<QZDiagnosticLogStore> store, QZAppEnvironment environment,
                                         std::shared_ptr<QZHTTPClient> httpClient, SessionProvider sessionProvider,
                                         QZDiagnosticPackageBuilder packageBuilder, QZDiagnosticRecorder diagnostics,
                                         QZDiagnosticRedaction redaction)
    : m_core(std::make_shared<const Core>(
        Core{std::move(store), environment,
             QZCMSBackendClient(
                 environment, std::move(httpClient), diagnostics, [] { return QString(); }, std::move(sessionProvider)),
             std::move(packageBuilder), diagnostics, std::move(redaction)}))
{
}

QCoro::Task<QZDiagnosticPackage> QZDiagnosticService::preparePackage()
{
    return preparePackage(std::chrono::hours(24));
}

QCoro::Task<QZDiagnosticPackage> QZDiagnosticService::preparePackage(std::chrono::seconds interval)
{
    // Copied into the coroutine frame before the first suspension, so the Core outlives the
    // service if the service is destroyed while the task waits.
    const std::shared_ptr<const Core> core = m_core;
    // Taken once on the calling thread, so the summary's created field and the file name's stamp
    // share one value.
    const QZDate created = BaseTime::now();
    const QJsonObject summary = summaryOf(core->environment, created);
    // Reading, redacting and deflating megabytes of lines stays off the main thread.
    QFuture<QZDiagnosticPackage> work = QtConcurrent::run([core, interval, summary, created] {
        // Lines are read only up to the package's own size: deflating can only make them smaller.
        const QList<QZDiagnosticLogFile> logs =
            core->store->recentFiles(interval, core->packageBuilder.maximumByteSize());
        // The file name becomes the product name, then "-diagnostics-", then the UTC time as
        // yyyyMMdd-HHmmss, then ".zip".
        return core->packageBuilder.build(logs, summary, core->redaction, core->environment.identity().productName,
                                          created);
    });
    // Only QUnhandledException is caught: QtConcurrent wraps any exception not derived from
    // QException in it, and QZZipArchiveError is such an exception.
    try {
        co_return co_await std::move(work);
    } catch (const QUnhandledException &wrapped) {
        // The thread pool hands on any error but its own wrapped: the caller is promised the archive's error.
        core->diagnostics.record(
            {QZDiagnosticLevel::failure, category, QStringLiteral("package.failed"), std::nullopt, {}});
        // The wrapped exception_ptr may be empty, and then the wrapper itself is rethrown.
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

QCoro::Task<QZDiagnosticUploadResult> QZDiagnosticService::upload(QZDiagnosticPackage package)
{
    const std::shared_ptr<const Core> core = m_core;
    // Name, type and size are filled first, so a failed result still reports them.
    QZDiagnosticUploadResult result;
    result.fileName = package.fileName;
    result.contentType = package.contentType;
    result.byteCount = package.data.size();
    QZCMSRequest request;
    request.method = QZHTTPMethod::post;
    request.path = QStringLiteral("/v1/diagnostics/packages");
    // The archive travels as a Base64 text field; Base64 is plain ASCII, so reading it as Latin-1
    // loses nothing.
    request.body = QZCMSRequest::FieldBody{{QStringLiteral("file_name"), package.fileName},
                                           {QStringLiteral("content_type"), package.contentType},
                                           {QStringLiteral("data"), QString::fromLatin1(package.data.toBase64())}};
    request.label = QStringLiteral("diagnostics.upload");
    request.timeoutSeconds = 120;
    try {
        QCoro::Task<QZHTTPResponse> sending = core->backend.send(request);
        const QZHTTPResponse response = co_await std::move(sending);
        // A body that is not JSON, not an object, or lacks a string upload_id leaves this empty,
        // which counts as invalid_response although the request itself succeeded.
        const QString uploadID =
            QJsonDocument::fromJson(response.body).object().value(QStringLiteral("upload_id")).toString();
        if (uploadID.isEmpty()) {
            result.status = QStringLiteral("failed");
            result.error = QStringLiteral("invalid_response");
        } else {
            result.status = QStringLiteral("uploaded");
            result.uploadID = uploadID;
        }
    } catch (const QZCMSBackendError &error) {
        result.status = QStringLiteral("failed");
        result.error = error.kindCode();
    }
    recordUpload(core->diagnostics, result);
    co_return result;
}
