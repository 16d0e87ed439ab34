#pragma once

#include <HostPlatform/PropertyList.h>
#include <HostPlatform/PropertyListLimits.h>

#include <QByteArray>

#include <cstdint>

namespace HostPlatform {

// A date as whole seconds since 1 January 2001 (rounded down) and the microseconds past them. Both writers refuse
// the same dates, those beyond the 32-bit seconds the XML writer's library holds (about 68 years either side of
// 2001), so that a value one form can write the other can write too: UnsupportedValue.
struct ReferenceDate
{
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;

    static ReferenceDate of(QZDate date);
};

// Writes a value as Apple's binary property list ("bplist00") in two passes over the value: one that numbers the
// objects, one that writes them into a buffer sized beforehand, so that each data item is copied once. Large lists
// (a journal of captured icons, rewritten whole on every change) are written at about the speed of copying them.
// Equal keys are written once and shared. Throws PropertyListError: UnsupportedValue for text holding U+0000 and
// for a date ReferenceDate refuses, TooDeep past the limits.
QByteArray writeBinaryPropertyList(const PropertyList &value, const PropertyListLimits &limits);

} // namespace HostPlatform
