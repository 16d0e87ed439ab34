#pragma once

#include <QString>

#include <TestSupport/TemporaryDirectory.h>

namespace BerthixTesting {

// What someone who made a bundle, or the user, can put where the system expects an ordinary file.
enum class HostileFile {
    linkToZeroDevice, // reads without end
    namedPipe, // blocks an ordinary open until a writer comes
    linkToNamedPipe,
    oversized, // a sparse regular file of 1 GiB
};

struct HostileFileCase
{
    const char *name;
    HostileFile kind;
};

inline constexpr HostileFileCase allHostileFiles[] = {
    {"link to /dev/zero", HostileFile::linkToZeroDevice},
    {"named pipe", HostileFile::namedPipe},
    {"link to a named pipe", HostileFile::linkToNamedPipe},
    {"1 GiB file", HostileFile::oversized},
};

// Creates the hostile item at `relative` (parent folders included) and returns its path.
QString createHostileFile(const TemporaryDirectory &temp, const QString &relative, HostileFile kind);

} // namespace BerthixTesting
