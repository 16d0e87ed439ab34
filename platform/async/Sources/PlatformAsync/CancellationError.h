#pragma once

#include <exception>
#include <stop_token>

namespace PlatformAsync {

// The one error that means "the task was cancelled". Async functions take a std::stop_token and throw this when it is
// stopped; nothing else ever throws it, so catching it always means cancellation and nothing but cancellation.
class CancellationError final : public std::exception
{
public:
    const char *what() const noexcept override;
};

// The cancellation check at the start of an async function, and after any step whose result a cancelled caller must
// not see.
void throwIfCancelled(const std::stop_token &token);

} // namespace PlatformAsync
