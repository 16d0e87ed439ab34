#pragma once

#include <HostPlatform/PropertyListLimits.h>

#include <QByteArray>

namespace HostPlatform {

// Walks the object graph of a binary property list ("bplist00") before libplist decodes it: libplist follows
// references recursively and copies shared objects, so a deep chain overflows its stack and a few shared objects
// expand without bound. Checks the trailer, the offset table, every container's references, cycles, nesting depth and
// the expanded number of values. Leaves the rest of the format to libplist. Throws PropertyListError.
void checkBinaryPropertyList(const QByteArray &bytes, const PropertyListLimits &limits);

} // namespace HostPlatform
