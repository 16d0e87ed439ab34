#pragma once

// Work moves between threads through Qt's own locks (a thread pool's queue, an event loop's queued calls), which
// ThreadSanitizer cannot see in a Qt built without it: it would take every such hand-off for a race. These mark one:
// what a thread wrote before `handOver(token)` is visible to the thread that returns from `takeOver(token)`, the token
// being any address the two share for that hand-off. They do nothing in other builds.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace PlatformAsync {

inline void handOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#endif
}

} // namespace PlatformAsync
