#pragma once

#include <chrono>

namespace BerthixTesting {

// How long a test waits, as a fail-safe, for what another thread or process must do: `base` is meant for a loaded
// two-core machine, and BERTHIX_TEST_PATIENCE (a factor, 1 when unset) stretches every such wait at once on a
// slower one. Reaching it is a failure of its own, reported as a missed deadline.
std::chrono::milliseconds patience(std::chrono::milliseconds base);

} // namespace BerthixTesting
