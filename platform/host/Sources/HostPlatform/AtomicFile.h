#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace HostPlatform {

class AtomicFileError : public std::runtime_error
{
public:
    AtomicFileError(const QString &path, const QString &detail);

    QString path() const { return m_path; }
    QString detail() const { return m_detail; }

private:
    QString m_path;
    QString m_detail;
};

// What a write does with the file it replaces. The defaults suit the program's own files; a file of the user's says
// what it needs.
struct AtomicWriteOptions
{
    // A link at the path is followed and the file it leads to is replaced, as for a user's preferences kept in a
    // folder of their own and linked into place. Otherwise the link itself is replaced by the file and what it leads
    // to is never opened.
    bool followLink = false;
    // The new file takes the permissions of the file it replaces, as a file of the user's should. Otherwise it gets
    // the ones the process's umask asks for, whatever an earlier write or another program left on the old file.
    bool keepPermissions = false;
};

// The one way this system writes a file whole: the bytes go to a temporary file in the same folder, which is flushed
// to disk and renamed over the target, and then the folder itself is flushed so the rename survives a power loss.
// A reader sees the old content or the new, never a mix; on failure the old file is left as it was. The folder must
// exist. A temporary file that a killed write left beside the file is removed by a later write of the file; a
// process looks through a folder for such files once, at its first write there, so that many writes into one folder
// stay linear. Throws AtomicFileError, whose detail is the system's own ("No space left on device").
void writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options = {});

// The same for a file inside a folder whose contents others control (an application bundle, a folder the user
// scans): `relativePath` names the file below `folder`, and no link below `folder` is followed. A link at the file is
// replaced by the file; a link where one of the path's folders should be fails the write, as does a ".." that would
// leave `folder`. `folder` itself is taken as named: a bundle reached through a link is written where the link
// leads. The file gets the permissions the umask asks for.
void writeFileInsideFolder(const QString &folder, const QString &relativePath, const QByteArray &bytes);
// The same for a folder the caller holds open as `folder`, so that the folder written is the one the caller checked
// whatever stands at its path by then; `folderPath` names it in errors. The descriptor stays the caller's.
void writeFileInsideOpenFolder(int folder, const QString &folderPath, const QString &relativePath,
                               const QByteArray &bytes);

} // namespace HostPlatform
