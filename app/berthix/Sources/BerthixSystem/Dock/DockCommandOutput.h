#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

// Reading what the Dock's system commands print. The output is outside input: anything unexpected reads as
// "nothing usable", never as a crash or a guess.
namespace BerthixSystem::DockCommandOutput {

// A whole signed 32-bit decimal number: an optional sign, then digits only, within range.
std::optional<std::int32_t> parseInt32(QStringView text);

// The new Dock's process identifier from `launchctl kickstart -p`: the first white-space separated word that is
// a number, when that number is at least 1. Output that is not UTF-8 gives none.
std::optional<std::int32_t> kickstartProcessIdentifier(const QByteArray &output);

// The process identifiers listed by pgrep, one a line; lines that are not numbers are skipped.
QSet<std::int32_t> listedProcessIdentifiers(const QByteArray &output);

// The text of a failed command's standard error, trimmed; a fixed text when it is not UTF-8.
QString failureMessage(const QByteArray &standardError);

} // namespace BerthixSystem::DockCommandOutput
