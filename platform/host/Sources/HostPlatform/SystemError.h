#pragma once

#include <QString>

namespace HostPlatform {

// The system's own description of an errno value, as the error types of this library carry it.
QString systemErrorText(int error);

} // namespace HostPlatform
