/*
 * Implements the feedback client over the CMS backend client. Each public call copies the
 * immutable Core into its coroutine, builds one request and sends it through the session helper.
 * Creates and replies are wrapped so analytics sees one outcome per submission. A create also
 * validates its text, checks the session and uploads diagnostic logs, then quotes the upload
 * result in its body, logging started, completed or failed events under one operation id. Lists
 * and details go straight to the backend.
 */
#include "ModFeedbackDefaultClient.h"

#include <QSysInfo>
#include <QUuid>

#include <BaseAnalytics/QZAnalyticsRuntime.h>
#include <BaseLocalization/QZLocalizationCenter.h>
#include <ModAccountAPI/ModAccountInterfaces.h>
#include <ModFeedback/ModFeedbackClientCore.h>
#include <ModFeedback/ModFeedbackRequests.h>
#include <ModFeedback/ModFeedbackSubmission.h>
#include <ModFeedback/ModFeedbackValidation.h>

namespace {

using Core = ModFeedbackDefaultClient::Core;
using ModFeedbackSession::authenticated;
using ModFeedbackSession::sendDecoded;

// Handed to the backend client as a function, so each call reads the current localization
// snapshot. Both Chinese variants send "zh-Hans" and every other language sends "en".
QString acceptLanguage()
{
    const QZResolvedAppLanguage language = QZLocalizationCenter::shared()->snapshot().resolvedLanguage;
    return language == QZResolvedAppLanguage::simplifiedChinese || language == QZResolvedAppLanguage::traditionalChinese
               ? QStringLiteral("zh-Hans")
               : QStringLiteral("en");
}

QZCMSBackendClient::SessionProvider sessionProvider(std::weak_ptr<ModAccountClient> accountClient)
{
    // Holds the account client weakly. Once it is gone, or it reports no session, the provider
    // answers nothing.
    return [accountClient]() -> QCoro::Task<std::optional<QZBackendSessionSnapshot>> {
        const std::shared_ptr<ModAccountClient> client = accountClient.lock();
        if (!client)
            co_return std::nullopt;
        QCoro::Task<ModAccountState> lookup = client->currentState();
        const ModAccountState state = co_await std::move(lookup);
        if (!state.session)
            co_return std::nullopt;
        // The snapshot carries the session's account number and app session.
        co_return QZBackendSessionSnapshot{state.session->accountNo, state.session->appAccountSession};
    };
}

QString deviceInfo(const QZAppEnvironment &environment)
{
    return ModFeedbackRequests::deviceInfo(environment.identity().productName, environment.bundleVersion().shortVersion,
                                           environment.bundleVersion().build, QSysInfo::prettyProductName());
}

// Writes one diagnostic event with a single field under the feedback category.
void record(const Core &core, QZDiagnosticLevel level, const QString &name, const QString &operationID,
            const QString &field, QZDiagnosticFieldValue value)
{
    QZDiagnosticEvent event;
    event.level = level;
    event.category = ModFeedbackSession::category;
    event.name = name;
    event.operationID = operationID;
    event.fields.insert(field, std::move(value));
    core.diagnostics.record(event);
}

// Reports a create or reply as one "feedback_submit_result" operation; its result or error passes unchanged.
template<typename Record>
QCoro::Task<Record> recordingSubmit(QString kind, std::function<QCoro::Task<Record>()> operation)
{
    const auto success = [] { return QZAnalyticsOperationOutcome{true, QStringLiteral("completed"), {}, true, {}}; };
    // The error is mapped before its code is read, so a backend or account failure gets a feedback
    // code. For example, a transport error becomes "network_unavailable" with the result "failed";
    // only "cancelled" is passed on as the result itself.
    const auto failure = [](std::exception_ptr error) {
        const QString code =
            ModFeedbackErrorMapping::failureCode(std::make_exception_ptr(ModFeedbackErrorMapping::mapError(error)));
        const QString result = code == QStringLiteral("cancelled") ? code : QStringLiteral("failed");
        return QZAnalyticsOperationOutcome{false, result, code, true, {}};
    };
    QCoro::Task<Record> recorded = QZAnalyticsRuntime::reporter().recordingOperation(
        QStringLiteral("feedback_submit_result"), QStringLiteral("feedback"), QStringLiteral("feedback"),
        QZAnalyticsAttributes{{QStringLiteral("submission_type"), kind}}, success, failure, std::move(operation));
    // The recorded task is awaited here, so the caller receives the operation's result or its
    // exception.
    co_return co_await std::move(recorded);
}

QCoro::Task<ModFeedbackCreated> performCreate(std::shared_ptr<const Core> core, QString content,
                                              std::optional<std::int64_t> type)
{
    const QString text = ModFeedbackValidation::validated(content, ModFeedbackValidation::createLimit);
    // One id ties this create's started, completed and failed events together in the diagnostic
    // log.
    const QString operationID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    record(*core, QZDiagnosticLevel::progress, QStringLiteral("create.started"), operationID,
           QStringLiteral("content_length"),
           QZDiagnosticFieldValue::integer(ModFeedbackValidation::characterCount(text)));

    // The session check is awaited before the diagnostic upload starts. The upload finishes before
    // the body is built, because the body quotes its result.
    QCoro::Task<void> sessionCheck = ModFeedbackSession::ensureAuthenticated(core->accountClient);
    co_await std::move(sessionCheck);
    QCoro::Task<QZDiagnosticUploadResult> diagnosticsUpload =
        ModFeedbackSubmission::prepareAndUploadDiagnostics(core->diagnosticLogs);
    const QZDiagnosticUploadResult upload = co_await std::move(diagnosticsUpload);

    // The body carries the validated text, type 0 when none is given, the device description and
    // the upload's JSON.
    const ModFeedbackRequests::CreateBody body{text,
                                               type.value_or(0),
                                               deviceInfo(core->environment),
                                               core->environment.identity().clientQualifier,
                                               QString::fromLatin1(ModFeedbackRequests::createLabel),
                                               ModFeedbackSubmission::diagnosticJSON(upload)};
    const QZCMSRequest request = ModFeedbackRequests::createRequest(body);
    // The failure is kept, logged outside the catch, then rethrown unchanged for recordingSubmit
    // to map. Here it is not mapped first, so a raw backend error is logged as "unknown".
    std::exception_ptr failure;
    try {
        QCoro::Task<ModFeedbackCreated> sending =
            authenticated<ModFeedbackCreated>(core, false, [request](const QZCMSBackendClient &backend) {
                return sendDecoded<ModFeedbackCreated>(backend, request);
            });
        const ModFeedbackCreated created = co_await std::move(sending);
        record(*core, QZDiagnosticLevel::progress, QStringLiteral("create.completed"), operationID,
               QStringLiteral("diagnostic_status"), QZDiagnosticFieldValue::text(upload.status));
        co_return created;
    } catch (...) {
        failure = std::current_exception();
    }
    record(*core, QZDiagnosticLevel::failure, QStringLiteral("create.failed"), operationID, QStringLiteral("failure"),
           QZDiagnosticFieldValue::text(ModFeedbackErrorMapping::failureCode(failure)));
    std::rethrow_exception(failure);
}

// A reply validates against its own limit and is sent without diagnostics or log events.
QCoro::Task<ModFeedbackDetail> performReply(std::shared_ptr<const Core> core, std::int64_t id, QString content)
{
    const QString text = ModFeedbackValidation::validated(content, ModFeedbackValidation::replyLimit);
    const QZCMSRequest request = ModFeedbackRequests::replyRequest(id, text);
    QCoro::Task<ModFeedbackDetail> sending =
        authenticated<ModFeedbackDetail>(core, true, [request](const QZCMSBackendClient &backend) {
            return sendDecoded<ModFeedbackDetail>(backend, request);
        });
    co_return co_await std::move(sending);
}

} // namespace

ModFeedbackDefaultClient::ModFeedbackDefaultClient(QZAppEnvironment environment,
                                                   std::shared_ptr<ModAccountClient> accountClient,
                                                   std::shared_ptr<QZHTTPClient> httpClient,
                                                   std::shared_ptr<QZDiagnosticLogProviding> diagnosticLogs,
                                                   QZDiagnosticRecorder diagnostics)
{
    // The backend client is built before environment is moved into Core, and sessionProvider takes
    // its weak copy before accountClient is moved. Reversing either would pass moved-from values.
    QZCMSBackendClient backendClient(environment, std::move(httpClient), diagnostics, acceptLanguage,
                                     sessionProvider(accountClient));
    m_core =
        std::make_shared<const Core>(Core{std::move(environment), std::move(accountClient), std::move(backendClient),
                                          std::move(diagnosticLogs), std::move(diagnostics)});
}

ModFeedbackDefaultClient::~ModFeedbackDefaultClient() = default;

QCoro::Task<ModFeedbackCreated> ModFeedbackDefaultClient::create(QString content, std::optional<std::int64_t> type)
{
    // The task holds its own copy of the Core pointer, so it keeps the backend client alive even
    // if this client is destroyed while the task runs.
    std::shared_ptr<const Core> core = m_core;
    return recordingSubmit<ModFeedbackCreated>(QStringLiteral("create"),
                                               [core, content, type] { return performCreate(core, content, type); });
}

QCoro::Task<ModFeedbackDetail> ModFeedbackDefaultClient::reply(std::int64_t id, QString content)
{
    std::shared_ptr<const Core> core = m_core;
    return recordingSubmit<ModFeedbackDetail>(QStringLiteral("reply"),
                                              [core, id, content] { return performReply(core, id, content); });
}

QCoro::Task<ModFeedbackPage> ModFeedbackDefaultClient::list(std::int64_t page, std::int64_t count,
                                                            std::optional<std::int64_t> type)
{
    std::shared_ptr<const Core> core = m_core;
    // Built and sent through the same session helper as detail; only the request differs.
    const QZCMSRequest request = ModFeedbackRequests::listRequest(page, count, type, ModFeedbackRequests::network());
    QCoro::Task<ModFeedbackPage> sending =
        authenticated<ModFeedbackPage>(core, true, [request](const QZCMSBackendClient &backend) {
            return sendDecoded<ModFeedbackPage>(backend, request);
        });
    co_return co_await std::move(sending);
}

QCoro::Task<ModFeedbackDetail> ModFeedbackDefaultClient::detail(std::int64_t id)
{
    std::shared_ptr<const Core> core = m_core;
    // Reads one thread by id through the same path as list.
    const QZCMSRequest request = ModFeedbackRequests::detailRequest(id, ModFeedbackRequests::network());
    QCoro::Task<ModFeedbackDetail> sending =
        authenticated<ModFeedbackDetail>(core, true, [request](const QZCMSBackendClient &backend) {
            return sendDecoded<ModFeedbackDetail>(backend, request);
        });
    co_return co_await std::move(sending);
}
