#pragma once

#include <BaseInject/QZAppEnvironment.h>
#include <BaseLogging/QZDiagnosticRecorder.h>
#include <ModFeedback/ModFeedbackClient.h>

#include <memory>

class ModAccountClient;
class QZDiagnosticLogProviding;
class QZHTTPClient;

// The feedback client of the application: every operation needs a signed-in account, recovers once through the
// account client when the backend refuses the session and repeats the identical request once; a second refusal
// gives the session up. Creates and replies are reported to analytics; each create uploads a diagnostic package
// first and quotes its result. Lives on the main thread; nothing in it changes after construction, so operations
// may interleave at their awaits.
class ModFeedbackDefaultClient final : public ModFeedbackClient
{
public:
    ModFeedbackDefaultClient(QZAppEnvironment environment, std::shared_ptr<ModAccountClient> accountClient,
                             std::shared_ptr<QZHTTPClient> httpClient,
                             std::shared_ptr<QZDiagnosticLogProviding> diagnosticLogs,
                             QZDiagnosticRecorder diagnostics);
    ~ModFeedbackDefaultClient() override;

    QCoro::Task<ModFeedbackCreated> create(QString content, std::optional<std::int64_t> type) override;
    QCoro::Task<ModFeedbackPage> list(std::int64_t page, std::int64_t count, std::optional<std::int64_t> type) override;
    // The kept answer first (not authoritative), then the backend's; a refused session is recovered once and the
    // request repeated without the cache.
    QCoro::Task<ModFeedbackPageUpdates> listUpdates(std::int64_t page, std::int64_t count,
                                                    std::optional<std::int64_t> type) override;
    QCoro::Task<ModFeedbackDetail> detail(std::int64_t id) override;
    QCoro::Task<ModFeedbackDetailUpdates> detailUpdates(std::int64_t id) override;
    QCoro::Task<ModFeedbackDetail> reply(std::int64_t id, QString content) override;

    struct Core;

private:
    std::shared_ptr<const Core> m_core;
};
