#pragma once

#include <QString>

namespace HostPlatform::FinderInfo {

// Linux keeps user attributes in the "user." namespace; the rest of the name is the macOS attribute's.
inline constexpr char attributeName[] = "user.com.apple.FinderInfo";
inline constexpr int attributeSize = 32;

// Byte 8 is the high byte of the big-endian Finder flags word; 0x04 there is the custom-icon flag (0x0400).
inline constexpr int flagsHighByte = 8;
inline constexpr unsigned char customIconBit = 0x04;

// Reads the flag the way the Finder does: fewer than ten bytes of information (or none) means no custom icon.
bool hasCustomIcon(const QString &path);

// Sets or clears the flag and keeps the other 31 bytes; information that becomes all zero is removed, as the Finder
// leaves no empty attribute behind. A link at the path is followed: Linux keeps no user attributes on links. Throws
// WorkspaceError when the attribute cannot be written.
void setCustomIcon(const QString &path, bool customIcon);
// The same for the file or folder open as `descriptor`, which `path` names in errors.
void setCustomIcon(int descriptor, const QString &path, bool customIcon);

} // namespace HostPlatform::FinderInfo
