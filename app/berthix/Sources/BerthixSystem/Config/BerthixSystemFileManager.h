#pragma once

#include <QString>
#include <QStringList>

namespace BerthixSystem {

// The file operations whose failures callers must handle, behind one seam so that tests can make them fail (root,
// which the tests run as, ignores permission bits). Errors are std::filesystem::filesystem_error.
class FileManager
{
public:
    virtual ~FileManager() = default;

    // The full paths of the folder's immediate entries, hidden ones included, in the order the system lists them.
    virtual QStringList contentsOfDirectory(const QString &path) const;
    // Removes a file, a link or a folder with everything inside. An entry that is already gone is an error.
    virtual void removeItem(const QString &path) const;

    // The process's file manager, working directly on the file system.
    static const FileManager &standard();
};

} // namespace BerthixSystem
