#pragma once

#include <optional>

class BerthixStatus;

// What a status tells the user, which decides where the main window shows it: each status in one place only.
enum class BerthixStatusKind {
    // Work under way or a state that lasts: the status line of the dock editor, until the next status.
    progress,
    // The result of what the user just did: a toast.
    result,
    // What the user just asked for was refused: a toast that no ordinary result replaces.
    refusal,
    // Something went wrong: the status line, as an error, until the next status.
    failure,
};

namespace BerthixUI {

// None for the empty status. A text from outside and a key of no known result, progress or refusal is a failure: an
// error that no list names is still shown as one.
std::optional<BerthixStatusKind> statusKind(const BerthixStatus &status);

} // namespace BerthixUI
