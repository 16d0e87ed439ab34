#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <HostPaths/HostPaths.h>

namespace BerthixBenchmark {

// A host root at the scale real users reach, generated once per benchmark program: 2,000 installed applications
// (each with its icon, a fifth of them in "Utilities", one in eight in the user's own Applications folder), a user's
// own Dock of twelve of them, and a configuration of 20 profiles of 60 tiles, the first one active, with 200 custom
// icons (one for every tenth application) whose pictures lie in the home folder. The grid sorts by name. The root
// lies in a folder removed at the end, unless BERTHIX_SCALE_ROOT names a new folder to keep it in, for a person to
// start the program on afterwards.
class ScaleHostRoot
{
public:
    static constexpr int applicationCount = 2000;
    static constexpr int profileCount = 20;
    static constexpr int tilesPerProfile = 60;
    static constexpr int customIconEvery = 10;

    static const ScaleHostRoot &shared();

    const HostPaths &paths() const { return m_paths; }
    // Every generated application's display name, in the order of their numbers.
    const QStringList &names() const { return m_names; }
    QString bundlePath(int number) const;
    static QString bundleIdentifier(int number);
    static QString name(int number);
    // "Profile 1" to "Profile 20".
    static QString profileName(int profile);
    // The applications of a profile's tiles, in order.
    static QStringList profileBundleIdentifiers(int profile);

    // Ends the stand-in Dock and whatever else runs from inside the root.
    ~ScaleHostRoot();

private:
    ScaleHostRoot();

    static QString keptRootFolder();
    void writeApplications();
    void writeConfiguration() const;

    QTemporaryDir m_folder;
    HostPaths m_paths;
    QStringList m_names;
};

} // namespace BerthixBenchmark
