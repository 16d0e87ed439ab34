#pragma once

#include <QString>

namespace HostPlatform {

// The folder of an application bundle, held open: a change of a bundle's custom icon goes into the folder that was
// checked, whatever is renamed or swapped for a link at its path meanwhile. A path that is a link is followed, as a
// bundle may be linked from another folder; what it leads to must itself be a bundle ("Contents/Info.plist", a
// regular file), so that no other folder of the user's ever gets an icon file or a flag.
class BundleFolder
{
public:
    // Throws WorkspaceError(notApplicationBundle) saying why the path is no bundle.
    static BundleFolder open(const QString &path);

    ~BundleFolder();
    BundleFolder(BundleFolder &&other) noexcept;
    BundleFolder(const BundleFolder &) = delete;
    BundleFolder &operator=(const BundleFolder &) = delete;
    BundleFolder &operator=(BundleFolder &&) = delete;

    int descriptor() const { return m_descriptor; }
    // The path as given, which names the bundle in errors.
    const QString &path() const { return m_path; }

private:
    BundleFolder(int descriptor, QString path);

    int m_descriptor;
    QString m_path;
};

} // namespace HostPlatform
