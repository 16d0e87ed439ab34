#pragma once

#include <utility>

// Work moves between threads through Qt's own locks (a thread pool's queue, an event loop's queued calls), which
// ThreadSanitizer cannot see in a Qt built without it: it would take every such hand-off for a race. `handOver(post)`
// runs `post`, the call that hands work over, so that what the thread wrote before is visible to the work once it
// has called `takeOver()`, and what Qt writes of the work's own copy on the way is not taken for a race. All hand-offs
// share one mark, so jobs handed over one after another are ordered too; jobs that run side by side still are not.
// Nothing of this is left in other builds.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);
#endif

namespace PlatformAsync {

#if defined(__SANITIZE_THREAD__)
namespace detail {
inline void *handOffMark()
{
    static char mark;
    return &mark;
}
} // namespace detail
#endif

template<typename Post>
void handOver(Post &&post)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(detail::handOffMark());
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    std::forward<Post>(post)();
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#else
    std::forward<Post>(post)();
#endif
}

inline void takeOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(detail::handOffMark());
#endif
}

} // namespace PlatformAsync
