#pragma once

#include <BerthixDomain/Status.h>

#include <exception>

class BerthixAppCatalogFailure;

// The one way a failure becomes what the user reads: a fixed key of the product's table per known error case, with
// numbers or names as arguments where the case carries them. An error's own text is never shown; a write that failed
// for a full disk reads "coordinator.disk_full", and anything unknown, cancellation included,
// "coordinator.unexpected_failure". Pure; callable from any thread.
BerthixStatus localizedStatusFor(const std::exception_ptr &error);
BerthixStatus localizedStatusFor(const BerthixAppCatalogFailure &failure);
