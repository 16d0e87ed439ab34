#include "Waiter.h"

namespace PlatformAsync::detail {

void resumeOn(const QPointer<QAbstractEventDispatcher> &loop, std::coroutine_handle<> handle)
{
    // The dispatcher object lives in the waiting thread, so a queued call to it runs on that thread's event loop.
    if (QAbstractEventDispatcher *target = loop.data())
        QMetaObject::invokeMethod(
            target, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace PlatformAsync::detail
