#pragma once

// The kit's one check of what callers promise (an empty identifier, a duplicate registration, a value out of range):
// a broken promise is a fault in the calling code, so it stops the program in every build, saying what was broken.
namespace CorvaneCoreUI {

[[noreturn]] void preconditionFailure(const char *message);

inline void precondition(bool condition, const char *message)
{
    if (!condition)
        preconditionFailure(message);
}

} // namespace CorvaneCoreUI
