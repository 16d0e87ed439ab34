#pragma once

#include <QString>

namespace BerthixTesting {

// The folder of real-world sample files of one kind ("dock", "infoplist", "icns"; all of them without a kind) kept
// beside the source tree. It may be missing on machines without the samples; tests that read it skip then. CI
// (CI=true) always has them, so there a missing folder fails the test that asks for it instead of letting it skip.
QString realWorldFixtures(const QString &kind = {});

} // namespace BerthixTesting
