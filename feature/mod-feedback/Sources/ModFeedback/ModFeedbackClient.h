#pragma once

#include <ModFeedback/ModFeedbackModels.h>
#include <ModFeedback/ModFeedbackUpdateStream.h>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

using ModFeedbackPageUpdates = ModFeedbackUpdateStream<ModFeedbackPageUpdate>;
using ModFeedbackDetailUpdates = ModFeedbackUpdateStream<ModFeedbackDetailUpdate>;

// The feedback page's one way to the backend. Operations fail with ModFeedbackClientError; streams end with it.
// Clients are owned through std::shared_ptr: a stream's work keeps its client alive until it ends.
class ModFeedbackClient : public std::enable_shared_from_this<ModFeedbackClient>
{
public:
    virtual ~ModFeedbackClient() = default;

    virtual QCoro::Task<ModFeedbackCreated> create(QString content, std::optional<std::int64_t> type) = 0;
    virtual QCoro::Task<ModFeedbackPage> list(std::int64_t page, std::int64_t count,
                                              std::optional<std::int64_t> type) = 0;
    // Without a cache of its own a client delivers one authoritative update from list(), then ends; the request
    // runs to its end whether or not anyone still reads.
    virtual QCoro::Task<ModFeedbackPageUpdates> listUpdates(std::int64_t page, std::int64_t count,
                                                            std::optional<std::int64_t> type);
    virtual QCoro::Task<ModFeedbackDetail> detail(std::int64_t id) = 0;
    // As listUpdates(), from detail().
    virtual QCoro::Task<ModFeedbackDetailUpdates> detailUpdates(std::int64_t id);
    // The thread after the reply.
    virtual QCoro::Task<ModFeedbackDetail> reply(std::int64_t id, QString content) = 0;
};
