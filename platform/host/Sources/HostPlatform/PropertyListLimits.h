#pragma once

#include <QtGlobal>

namespace HostPlatform {

// What the decoders accept from outside. Real property lists (Dock preferences, Info.plists, journals) nest a
// handful of levels and hold thousands of values at most; the limits keep hostile input from exhausting the stack
// or memory (a binary list can share one object many times over, which multiplies its decoded size).
struct PropertyListLimits
{
    int maximumDepth = 256;
    qsizetype maximumValues = 2'000'000;
    qsizetype maximumInputBytes = 64 * 1024 * 1024;
};

} // namespace HostPlatform
