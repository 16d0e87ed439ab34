#include "Waiter.h"

#include "HandOff.h"

namespace PlatformAsync::detail {

void resumeOn(const QPointer<QAbstractEventDispatcher> &loop, std::coroutine_handle<> handle)
{
    // The dispatcher object lives in the waiting thread, so a queued call to it runs on that thread's event loop.
    if (QAbstractEventDispatcher *target = loop.data())
        handOver([&] {
            QMetaObject::invokeMethod(
                target,
                [handle] {
                    takeOver();
                    handle.resume();
                },
                Qt::QueuedConnection);
        });
}

} // namespace PlatformAsync::detail
