#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <HostPaths/HostPaths.h>
#include <HostRoots/IconArtwork.h>

namespace HostRoots {

// An application bundle to generate: a real "Contents/Info.plist", the stand-in application as its executable and,
// unless left out, a generated ".icns" icon.
struct ApplicationSpec
{
    QString name;
    QString bundleIdentifier;
    QColor color = QColor(0x3b, 0x82, 0xf6);
    IconArtwork::Mark mark = IconArtwork::Mark::circle;
    QString version = QStringLiteral("1.0");
    bool accessory = false; // "LSUIElement": no Dock icon
    bool withIcon = true;
};

// Builds host roots: the macOS folder skeleton, the stand-in programs at their macOS locations, the Finder and
// Dock bundles, application bundles and the Dock's preference domain. Tests build small roots from the parts; the
// demo root uses all of them. Throws std::runtime_error when the file system refuses.
class HostRootGenerator
{
public:
    // `standInsDirectory` holds the built stand-ins; by default the "host-tools" folder beside the running program
    // (tests and the generator program are built into the same folder).
    explicit HostRootGenerator(HostPaths paths, QString standInsDirectory = defaultStandInsDirectory());

    static QString defaultStandInsDirectory();

    const HostPaths &paths() const { return m_paths; }

    void createSkeleton() const;

    // Hard links (or copies, across file systems) of the stand-ins, so that each runs from inside this root and
    // serves only it; plus the Finder and Dock bundles.
    void installStandIns() const;

    // Returns the bundle's path: `folder` (an absolute path inside the root) + name + ".app".
    QString createApplication(const QString &folder, const ApplicationSpec &spec) const;

    // Replaces the Dock's preference domain with one that pins the given bundles, in order.
    void writeDockDomain(const QStringList &pinnedBundles) const;

    // Everything: skeleton, stand-ins, demo applications, their use in the metadata index and a pinned Dock.
    void createDemo() const;

private:
    void installProgram(const QString &builtName, const QString &destination) const;
    void writeInfo(const QString &bundle, const QString &executable, const ApplicationSpec &spec) const;

    HostPaths m_paths;
    QString m_standIns;
};

// Ends every process that runs a program installed in the root (the stand-in Dock, launched applications):
// terminate, then kill after a grace period, until none is left, those started meanwhile too. Only processes whose
// executable lies inside the root are touched.
void stopRootProcesses(const HostPaths &paths);

} // namespace HostRoots
