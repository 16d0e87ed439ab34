#pragma once

#include <ModFeedback/ModFeedbackClientError.h>

#include <QString>

#include <exception>

// How any failure of a feedback operation reaches its caller.
namespace ModFeedbackErrorMapping {

// A feedback error as it is, an account error carried, a backend error by its kind, anything else unexpected.
ModFeedbackClientError mapError(const std::exception_ptr &error);
// The snake_case code analytics and the diagnostic log carry; "unknown" for what is not a feedback error.
QString failureCode(const std::exception_ptr &error);
// The backend refused the session.
bool isUnauthorized(const std::exception_ptr &error);

} // namespace ModFeedbackErrorMapping
