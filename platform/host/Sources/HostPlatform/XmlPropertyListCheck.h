#pragma once

#include <HostPlatform/PropertyListLimits.h>

#include <QByteArray>

namespace HostPlatform {

// Reads an XML property list once with a strict XML reader before libplist decodes it. libplist's reader is lenient:
// it accepts text that is not well-formed and turns a number it cannot read into 0. Checks well-formedness, nesting
// depth, the number of values, and the text of every integer, real and date. Throws PropertyListError.
void checkXmlPropertyList(const QByteArray &bytes, const PropertyListLimits &limits);

} // namespace HostPlatform
