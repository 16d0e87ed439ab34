#pragma once

#include <QtGlobal>

#include <string_view>

// The frame of a binary property list that both its writer and its check rely on.
namespace HostPlatform::BinaryPropertyListFormat {

inline constexpr std::string_view header = "bplist00";
inline constexpr qsizetype headerSize = qsizetype(header.size());
inline constexpr qsizetype trailerSize = 32;

} // namespace HostPlatform::BinaryPropertyListFormat
