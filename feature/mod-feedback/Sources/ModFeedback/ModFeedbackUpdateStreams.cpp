// The default client's update streams: the answer kept from an earlier request first, then the backend's.
#include "ModFeedbackDefaultClient.h"

#include <ModFeedback/ModFeedbackClientCore.h>
#include <ModFeedback/ModFeedbackRequests.h>
#include <PlatformAsync/TaskHandle.h>

namespace {

using Core = ModFeedbackDefaultClient::Core;
using RequestMaker = std::function<QZCMSRequest(QZCMSRequestCachePolicy)>;

// Hands every answer of the request to the stream, marked authoritative when the network gave it.
template<typename Record, typename Update>
QCoro::Task<void> forward(QZCMSBackendClient backendClient, QZCMSRequest request,
                          ModFeedbackUpdateStream<Update> stream)
{
    auto deliver = [stream](QZCMSResponseSnapshot snapshot) {
        stream.deliver(
            Update{ModFeedbackSession::decoded<Record>(snapshot.response.body), snapshot.source.isNetwork()});
    };
    QCoro::Task<void> forwarding = backendClient.responses(std::move(request), std::move(deliver));
    co_await std::move(forwarding);
}

// The stream's one producer. It is not told when the consumer stops reading: its requests, the recovery and the
// retry run to their end. The retry after a recovery asks the network only.
template<typename Record, typename Update>
QCoro::Task<void> produce(std::shared_ptr<const Core> core, RequestMaker makeRequest,
                          ModFeedbackUpdateStream<Update> stream)
{
    std::exception_ptr failure;
    try {
        const QZCMSRequest first = makeRequest(ModFeedbackRequests::cacheFirst());
        QCoro::Task<void> sessionCheck = ModFeedbackSession::ensureAuthenticated(core->accountClient);
        co_await std::move(sessionCheck);
        ModFeedbackSession::Attempt<void> attempt = [first, makeRequest, stream](const QZCMSBackendClient &backend,
                                                                                 bool isRetry) {
            return forward<Record>(backend, isRetry ? makeRequest(ModFeedbackRequests::network()) : first, stream);
        };
        QCoro::Task<void> forwarding = ModFeedbackSession::withRecovery<void>(core, false, std::move(attempt));
        co_await std::move(forwarding);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        stream.fail(std::make_exception_ptr(ModFeedbackErrorMapping::mapError(failure)));
    else
        stream.finish();
}

template<typename Record, typename Update>
ModFeedbackUpdateStream<Update> startStream(std::shared_ptr<const Core> core, RequestMaker makeRequest)
{
    ModFeedbackUpdateStream<Update> stream;
    PlatformAsync::spawn([core = std::move(core), makeRequest = std::move(makeRequest), stream](std::stop_token) {
        return produce<Record>(core, makeRequest, stream);
    });
    return stream;
}

} // namespace

QCoro::Task<ModFeedbackPageUpdates> ModFeedbackDefaultClient::listUpdates(std::int64_t page, std::int64_t count,
                                                                          std::optional<std::int64_t> type)
{
    RequestMaker makeRequest = [page, count, type](QZCMSRequestCachePolicy cachePolicy) {
        return ModFeedbackRequests::listRequest(page, count, type, std::move(cachePolicy));
    };
    co_return startStream<ModFeedbackPage, ModFeedbackPageUpdate>(m_core, std::move(makeRequest));
}

QCoro::Task<ModFeedbackDetailUpdates> ModFeedbackDefaultClient::detailUpdates(std::int64_t id)
{
    RequestMaker makeRequest = [id](QZCMSRequestCachePolicy cachePolicy) {
        return ModFeedbackRequests::detailRequest(id, std::move(cachePolicy));
    };
    co_return startStream<ModFeedbackDetail, ModFeedbackDetailUpdate>(m_core, std::move(makeRequest));
}
