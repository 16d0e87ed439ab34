/*
 * Gives the cancellation error its message and throws it when a token has stopped.
 */
#include "CancellationError.h"

namespace PlatformAsync {

const char *CancellationError::what() const noexcept
{
    return "the task was cancelled";
}

void throwIfCancelled(const std::stop_token &token)
{
    if (token.stop_requested())
        throw CancellationError();
}

} // namespace PlatformAsync
