/*
 * Sleeps by letting a single-shot QTimer resolve a Waiter and awaiting that Waiter under the
 * token.
 */
#include "Sleep.h"

#include <QTimer>

#include <PlatformAsync/CancellationError.h>
#include <PlatformAsync/Waiter.h>

#include <memory>
#include <variant>

namespace PlatformAsync {

QCoro::Task<void> sleep(std::chrono::milliseconds duration, std::stop_token token)
{
    throwIfCancelled(token);
    auto waiter = std::make_shared<detail::Waiter<std::monostate>>();
    // The timer lives in the coroutine frame, so it is destroyed when the coroutine ends, whether
    // by timeout or by cancellation.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [waiter] { waiter->resolve(std::monostate()); });
    timer.start(duration);
    co_await detail::waitFor(std::move(waiter), std::move(token));
}

} // namespace PlatformAsync
