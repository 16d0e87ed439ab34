#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The part of crash capture that runs inside a signal handler: process-wide state set up beforehand, written to
// with system calls only.
namespace BaseCrash::SignalHandler {

inline constexpr std::size_t accountCapacity = 64;

// Sets the handlers of the crash signals on an alternate stack, writing into `reportFile`.
void install(int reportFile);
// Puts the handlers found at installation back and closes the report file.
void remove();
// Publishes the account number the next report names (at most `accountCapacity` - 1 bytes); none with null.
void publishAccount(const char *accountNo, std::size_t length);
// The account number published last; none when none is.
std::optional<std::string_view> publishedAccount();
bool hasWrittenReport();

} // namespace BaseCrash::SignalHandler
