#pragma once

#include <QString>

namespace HostPlatform {

// The program's own folders and files get the permissions the process's umask asks for. Ones an earlier start left
// open to everyone (its umask raced with a thread that set it to read it) would let any local user replace what the
// program keeps in them; these narrow them where the program makes or opens them, so a start costs a few system calls
// and no walk over the disk. Files of the user's keep whatever permissions the user gave them: never pass one here.

// Takes away from the folder or file at `path` what the umask forbids, and never gives anything. A link at `path` is
// left as it is, and so is what it leads to; nothing at `path` is no fault.
void narrowToUmask(const QString &path);

// Makes the folder at `path`, with any folder missing on the way, and narrows the folder itself as narrowToUmask does.
// False when it cannot be made.
bool makeOwnFolder(const QString &path);

} // namespace HostPlatform
