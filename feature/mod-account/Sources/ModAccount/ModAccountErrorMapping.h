#pragma once

#include <ModAccountAPI/ModAccountErrors.h>

#include <QString>

#include <exception>

namespace ModAccountErrorMapping {

// Any error an account operation meets, as the client error its callers receive.
ModAccountClientError mapError(const std::exception_ptr &error);
// The fixed code written into the "failure" field of a failure event; it accepts mapped and unmapped errors alike.
QString failureCode(const std::exception_ptr &error);

// Whether the error is the backend's transport failure or time-out (the account is then offline).
bool isOffline(const std::exception_ptr &error);
bool isUnauthorized(const std::exception_ptr &error);

} // namespace ModAccountErrorMapping
