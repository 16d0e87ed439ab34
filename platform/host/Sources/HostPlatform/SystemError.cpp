/*
 * Turns an errno value into the C library's message, decoded from the local 8-bit encoding.
 */
#include "SystemError.h"

#include <cstring>

namespace HostPlatform {

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace HostPlatform
