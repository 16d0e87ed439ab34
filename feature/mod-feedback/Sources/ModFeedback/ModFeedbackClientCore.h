#pragma once

#include <BaseLogging/QZDiagnosticRecorder.h>
#include <BaseNetwork/QZCMSBackendClient.h>
#include <BaseNetwork/QZCMSBackendError.h>
#include <ModFeedback/ModFeedbackDefaultClient.h>
#include <ModFeedback/ModFeedbackErrorMapping.h>
#include <ModFeedback/ModFeedbackJSON.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>

class ModAccountClient;

// What every operation of the default client works with; set once, shared by operations in flight.
struct ModFeedbackDefaultClient::Core
{
    QZAppEnvironment environment;
    std::shared_ptr<ModAccountClient> accountClient;
    QZCMSBackendClient backendClient;
    std::shared_ptr<QZDiagnosticLogProviding> diagnosticLogs;
    QZDiagnosticRecorder diagnostics;
};

// The session rules of the default client.
namespace ModFeedbackSession {

inline const QString category = QStringLiteral("mod.feedback");

// Succeeds while the account holds a session; otherwise throws authenticationRequired, or loginUnavailable when
// no login provider can sign the user in.
QCoro::Task<void> ensureAuthenticated(std::shared_ptr<ModAccountClient> accountClient);

QCoro::Task<void> recover(std::shared_ptr<ModAccountClient> accountClient);
QCoro::Task<void> invalidate(std::shared_ptr<ModAccountClient> accountClient);

// The record of an answer's body; a body that does not decode is the backend's decoding failure.
template<typename Record>
Record decoded(const QByteArray &body)
{
    try {
        return Record::fromJson(ModFeedbackJSON::parseObject(body));
    } catch (const ModFeedbackDecodingError &) {
        throw QZCMSBackendError::decoding();
    }
}

template<typename Record>
QCoro::Task<Record> sendDecoded(QZCMSBackendClient backendClient, QZCMSRequest request)
{
    QCoro::Task<QZHTTPResponse> exchange = backendClient.send(std::move(request));
    const QZHTTPResponse response = co_await std::move(exchange);
    co_return decoded<Record>(response.body);
}

// One try of an operation; the second try, after a recovery, is told so.
template<typename Result>
using Attempt = std::function<QCoro::Task<Result>(const QZCMSBackendClient &, bool isRetry)>;

// Runs the attempt; when the backend refuses the session, records "session.recovering" if asked to, recovers once
// through the account client and tries once more; a second refusal invalidates the session. Every failure leaves as
// a ModFeedbackClientError.
template<typename Result>
QCoro::Task<Result> withRecovery(std::shared_ptr<const ModFeedbackDefaultClient::Core> core, bool recordRecovery,
                                 Attempt<Result> attempt)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<Result> first = attempt(core->backendClient, false);
        co_return co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ModFeedbackErrorMapping::isUnauthorized(failure))
        throw ModFeedbackErrorMapping::mapError(failure);

    if (recordRecovery) {
        QZDiagnosticEvent event;
        event.level = QZDiagnosticLevel::degraded;
        event.category = category;
        event.name = QStringLiteral("session.recovering");
        core->diagnostics.record(event);
    }
    QCoro::Task<void> recovery = recover(core->accountClient);
    co_await std::move(recovery);

    try {
        QCoro::Task<Result> retry = attempt(core->backendClient, true);
        co_return co_await std::move(retry);
    } catch (...) {
        failure = std::current_exception();
    }
    if (ModFeedbackErrorMapping::isUnauthorized(failure)) {
        QCoro::Task<void> invalidation = invalidate(core->accountClient);
        co_await std::move(invalidation);
    }
    throw ModFeedbackErrorMapping::mapError(failure);
}

template<typename Record>
using Operation = std::function<QCoro::Task<Record>(const QZCMSBackendClient &)>;

// Checks the session first when asked to, then runs the operation under the recovery rule, the same request both
// times.
template<typename Record>
QCoro::Task<Record> authenticated(std::shared_ptr<const ModFeedbackDefaultClient::Core> core, bool ensureSession,
                                  Operation<Record> operation)
{
    if (ensureSession) {
        QCoro::Task<void> sessionCheck = ensureAuthenticated(core->accountClient);
        co_await std::move(sessionCheck);
    }
    Attempt<Record> attempt = [operation](const QZCMSBackendClient &backend, bool) { return operation(backend); };
    QCoro::Task<Record> running = withRecovery<Record>(std::move(core), true, std::move(attempt));
    co_return co_await std::move(running);
}

} // namespace ModFeedbackSession
