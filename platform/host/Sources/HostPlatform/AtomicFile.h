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

// The one way this system writes a file whole: the bytes go to a temporary file in the same folder, which is flushed
// to disk and renamed over the target, and then the folder itself is flushed so the rename survives a power loss.
// A reader sees the old content or the new, never a mix; on failure the old file is left as it was. The folder must
// exist. A link at `path` is followed and its target replaced. A temporary file that a killed write left beside the
// file is removed by a later write of the file; a process looks through a folder for such files once, at its first
// write there, so that many writes into one folder stay linear. Throws AtomicFileError, whose detail is the system's
// own ("No space left on device").
void writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace HostPlatform
