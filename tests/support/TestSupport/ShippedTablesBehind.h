#pragma once

#include <gtest/gtest.h>

namespace BerthixTesting {

// A program whose own tables (Tables/) stand in for languages its library ships as well (a pseudo-language that
// shows every key it is asked for, and broken tables) needs its own answered first. Qt answers a resource path from
// the resource registered first, and the library, loaded before the program, registers its tables first; running
// `reregisterLibraryResource` (Q_CLEANUP_RESOURCE then Q_INIT_RESOURCE of the library, written outside any namespace
// in the program, where those macros must be) before the tests puts them behind the program's own.
::testing::Environment *putShippedTablesBehindTestTables(void (*reregisterLibraryResource)());

} // namespace BerthixTesting
