#include "ModFeedbackClient.h"

#include <PlatformAsync/TaskHandle.h>

namespace {

// One authoritative update made from a one-shot operation, in a task of its own that no consumer can stop.
template<typename Update, typename Operation>
ModFeedbackUpdateStream<Update> singleUpdate(Operation operation)
{
    ModFeedbackUpdateStream<Update> stream;
    PlatformAsync::spawn([stream, operation = std::move(operation)](std::stop_token) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            auto task = operation();
            // Awaited in a statement of its own: GCC 12 frees the result twice when co_await sits in a braced
            // initialiser.
            auto answer = co_await std::move(task);
            Update update{std::move(answer), true};
            stream.deliver(std::move(update));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            stream.fail(failure);
        else
            stream.finish();
    });
    return stream;
}

} // namespace

QCoro::Task<ModFeedbackPageUpdates> ModFeedbackClient::listUpdates(std::int64_t page, std::int64_t count,
                                                                   std::optional<std::int64_t> type)
{
    std::shared_ptr<ModFeedbackClient> self = shared_from_this();
    co_return singleUpdate<ModFeedbackPageUpdate>([self, page, count, type] { return self->list(page, count, type); });
}

QCoro::Task<ModFeedbackDetailUpdates> ModFeedbackClient::detailUpdates(std::int64_t id)
{
    std::shared_ptr<ModFeedbackClient> self = shared_from_this();
    co_return singleUpdate<ModFeedbackDetailUpdate>([self, id] { return self->detail(id); });
}
