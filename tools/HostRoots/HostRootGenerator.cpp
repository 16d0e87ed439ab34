#include "HostRootGenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostTools/StandInPrograms.h>

namespace HostRoots {

namespace {

using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;
using Mark = IconArtwork::Mark;

// mkpath also succeeds when the folder already exists, so running over an existing folder does not
// throw.
void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path)) {
        throw std::runtime_error("cannot create the folder " + path.toStdString());
    }
}

// Creates the file's parent folders before writing, so callers can name files deep inside a bundle
// that does not exist yet.
void writeFile(const QString &path, const QByteArray &bytes)
{
    makeFolder(QFileInfo(path).absolutePath());
    HostPlatform::writeFileAtomically(path, bytes);
}

// Seconds since the epoch of the last modification, or 0 when the path has no valid time, for
// instance when it does not exist.
qint64 modificationSeconds(const QString &path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? modified.toSecsSinceEpoch() : 0;
}

PropertyList text(const QString &value)
{
    return PropertyList::text(value);
}

PropertyList integer(qint64 value)
{
    return PropertyList::integer(value);
}

// A tile as the Dock writes one for an application.
PropertyList applicationTile(const QString &bundle, qint64 guid)
{
    // The trailing slash marks the bundle as a folder in the file URL, and FullyEncoded
    // percent-encodes spaces, so "Pixel Studio.app" appears as Pixel%20Studio.app/.
    const QString url = QUrl::fromLocalFile(bundle + QLatin1Char('/')).toString(QUrl::FullyEncoded);
    // A bundle whose Info.plist cannot be read falls back to a default ApplicationBundle and so to
    // its identifier; building the tile does not fail.
    const QString identifier =
        HostPlatform::ApplicationBundle::read(bundle).value_or(HostPlatform::ApplicationBundle{}).bundleIdentifier;
    const PropertyListDictionary fileData = PropertyListDictionary::fromEntries({
        {QStringLiteral("_CFURLString"), text(url)},
        {QStringLiteral("_CFURLStringType"), integer(15)},
    });
    // The label is the bundle name without .app, so Pixel Studio.app gives "Pixel Studio"; both
    // dates are read from the bundle and its parent folder as they are on disk now.
    const PropertyListDictionary tileData = PropertyListDictionary::fromEntries({
        {QStringLiteral("bundle-identifier"), text(identifier)},
        {QStringLiteral("dock-extra"), PropertyList::boolean(false)},
        {QStringLiteral("file-data"), PropertyList(fileData)},
        {QStringLiteral("file-label"), text(QFileInfo(bundle).completeBaseName())},
        {QStringLiteral("file-mod-date"), integer(modificationSeconds(bundle))},
        {QStringLiteral("file-type"), integer(41)},
        {QStringLiteral("is-beta"), PropertyList::boolean(false)},
        {QStringLiteral("parent-mod-date"), integer(modificationSeconds(QFileInfo(bundle).absolutePath()))},
    });
    return PropertyList(PropertyListDictionary::fromEntries({
        {QStringLiteral("GUID"), integer(guid)},
        {QStringLiteral("tile-type"), text(QStringLiteral("file-tile"))},
        {QStringLiteral("tile-data"), PropertyList(tileData)},
    }));
}

// One demo bundle: a function that picks its folder from the root's paths, the bundle's contents,
// whether the Dock pins it, and how many uses to record (none for 0).
struct DemoApplication
{
    QString (*folder)(const HostPaths &paths);
    ApplicationSpec spec;
    bool pinned;
    int useCount;
};

QList<DemoApplication> demoApplications()
{
    // The folder lambdas below capture nothing, so they convert to the plain function pointer the
    // struct holds.
    const auto app = [](QString (*folder)(const HostPaths &), const char *name, const char *identifier, QColor color,
                        Mark mark, bool pinned, int uses) {
        return DemoApplication{
            folder, ApplicationSpec{QString::fromUtf8(name), QString::fromUtf8(identifier), color, mark}, pinned, uses};
    };
    const auto applications = [](const HostPaths &paths) -> QString { return paths.applicationsDirectory(); };
    const auto utilities = [](const HostPaths &paths) -> QString {
        return paths.applicationsDirectory() + QStringLiteral("/Utilities");
    };
    const auto system = [](const HostPaths &paths) -> QString { return paths.systemApplicationsDirectory(); };
    const auto systemUtilities = [](const HostPaths &paths) -> QString {
        return paths.systemApplicationsDirectory() + QStringLiteral("/Utilities");
    };
    const auto user = [](const HostPaths &paths) -> QString { return paths.userApplicationsDirectory(); };
    QList<DemoApplication> demos{
        app(applications, "Safari", "com.apple.Safari", QColor(0x1e, 0x88, 0xe5), Mark::ring, true, 412),
        app(applications, "Pixel Studio", "com.example.PixelStudio", QColor(0xe9, 0x1e, 0x63), Mark::diamond, true, 57),
        app(applications, "Tideline", "org.example.tideline", QColor(0x00, 0x96, 0x88), Mark::bars, false, 9),
        app(utilities, "Harbor Console", "net.example.harbor-console", QColor(0x37, 0x47, 0x4f), Mark::grid, false, 0),
        app(system, "Mail", "com.apple.mail", QColor(0x21, 0x96, 0xf3), Mark::triangle, true, 980),
        app(system, "Calendar", "com.apple.iCal", QColor(0xf4, 0x43, 0x36), Mark::grid, true, 233),
        app(system, "Notes", "com.apple.Notes", QColor(0xff, 0xc1, 0x07), Mark::bars, true, 150),
        app(system, "Maps", "com.apple.Maps", QColor(0x4c, 0xaf, 0x50), Mark::triangle, false, 12),
        app(system, "Music", "com.apple.Music", QColor(0xff, 0x3d, 0x6e), Mark::circle, true, 301),
        app(system, "Photos", "com.apple.Photos", QColor(0xff, 0x98, 0x00), Mark::ring, false, 88),
        app(system, "Calculator", "com.apple.calculator", QColor(0x60, 0x60, 0x60), Mark::grid, false, 40),
        app(systemUtilities, "Terminal", "com.apple.Terminal", QColor(0x21, 0x21, 0x21), Mark::bars, true, 520),
        app(user, "Field Notes", "com.example.fieldnotes", QColor(0x79, 0x55, 0x48), Mark::diamond, false, 3),
    };
    // An agent without a Dock icon, and a bundle that ships no icon of its own.
    DemoApplication meter =
        app(applications, "Menu Meter", "com.example.menumeter", QColor(0x9c, 0x27, 0xb0), Mark::circle, false, 0);
    // Makes writeInfo add LSUIElement to this bundle's Info.plist.
    meter.spec.accessory = true;
    demos.append(meter);
    DemoApplication plain = app(user, "Plain Tool", "com.example.plaintool", QColor(), Mark::circle, false, 1);
    // With withIcon false, no CFBundleIconFile is written and no icon is rendered, so the invalid
    // QColor() is never drawn.
    plain.spec.withIcon = false;
    demos.append(plain);
    return demos;
}

} // namespace

HostRootGenerator::HostRootGenerator(HostPaths paths, QString standInsDirectory)
    : m_paths(std::move(paths))
    , m_standIns(std::move(standInsDirectory))
{
}

QString HostRootGenerator::defaultStandInsDirectory()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/host-tools");
}

// Only creates folders; folders that already exist are left as they are.
void HostRootGenerator::createSkeleton() const
{
    const QString home = m_paths.homeDirectory();
    for (const QString &folder :
         QStringList{m_paths.applicationsDirectory(), m_paths.systemApplicationsDirectory(),
                     m_paths.userApplicationsDirectory(), home + QStringLiteral("/Desktop"),
                     home + QStringLiteral("/Documents"), m_paths.downloadsDirectory(), m_paths.preferencesDirectory(),
                     m_paths.trashDirectory(), m_paths.logDirectory(), m_paths.controlDirectory(),
                     m_paths.runDirectory(), HostPlatform::StandInLocations::workspaceDirectory(m_paths)}) {
        makeFolder(folder);
    }
}

void HostRootGenerator::installProgram(const QString &builtName, const QString &destination) const
{
    const QString source = m_standIns + QLatin1Char('/') + builtName;
    if (!QFileInfo(source).isExecutable()) {
        throw std::runtime_error("stand-in not built: " + source.toStdString());
    }
    makeFolder(QFileInfo(destination).absolutePath());
    // The old file is removed first because link() fails when the destination already exists.
    QFile::remove(destination);
    // A hard link keeps the root cheap; its own path inside the root is what the program sees as its location.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0) {
        return;
    }
    // Copying is the fallback when linking fails, for instance across file systems; the copy then
    // gets the source's permissions explicitly.
    if (!QFile::copy(source, destination) || !QFile::setPermissions(destination, QFile::permissions(source))) {
        throw std::runtime_error("cannot install " + destination.toStdString());
    }
}

void HostRootGenerator::installStandIns() const
{
    // Each program entry names the HostPaths member function that gives its destination inside the
    // root.
    for (const HostTools::StandInPrograms::Program &program : HostTools::StandInPrograms::all()) {
        installProgram(program.builtName, (m_paths.*program.installedLocation)());
    }
    const QString dock = m_paths.dockBundle();
    ApplicationSpec dockSpec{QStringLiteral("Dock"), QStringLiteral("com.apple.dock")};
    dockSpec.accessory = true;
    dockSpec.withIcon = false;
    // The Dock bundle gets an Info.plist naming the executable Dock, with no icon file and marked
    // as an agent.
    writeInfo(dock, QStringLiteral("Dock"), dockSpec);
    // The Dock's Trash artwork, chosen by whether the Trash holds anything.
    makeFolder(dock + QStringLiteral("/Contents/Resources"));
    IconArtwork::render(QColor(0xb0, 0xbe, 0xc5), Mark::bars, 128)
        .save(dock + QStringLiteral("/Contents/Resources/trashempty.png"), "PNG");
    IconArtwork::render(QColor(0x78, 0x90, 0x9c), Mark::grid, 128)
        .save(dock + QStringLiteral("/Contents/Resources/trashfull.png"), "PNG");
    // Finder is created in the folder that holds the bundle path HostPaths gives for it.
    createApplication(QFileInfo(m_paths.finderBundle()).absolutePath(),
                      ApplicationSpec{QStringLiteral("Finder"), QStringLiteral("com.apple.finder"),
                                      QColor(0x42, 0xa5, 0xf5), Mark::grid});
}

// Writes the Info.plist as an XML property list. `executable` names the file under Contents/MacOS,
// and CFBundleIconFile names the <name>.icns that createApplication writes.
void HostRootGenerator::writeInfo(const QString &bundle, const QString &executable, const ApplicationSpec &spec) const
{
    PropertyListDictionary info = PropertyListDictionary::fromEntries({
        {QStringLiteral("CFBundleDevelopmentRegion"), text(QStringLiteral("en"))},
        {QStringLiteral("CFBundleExecutable"), text(executable)},
        {QStringLiteral("CFBundleIdentifier"), text(spec.bundleIdentifier)},
        {QStringLiteral("CFBundleInfoDictionaryVersion"), text(QStringLiteral("6.0"))},
        {QStringLiteral("CFBundleName"), text(spec.name)},
        {QStringLiteral("CFBundlePackageType"), text(QStringLiteral("APPL"))},
        {QStringLiteral("CFBundleShortVersionString"), text(spec.version)},
        {QStringLiteral("CFBundleVersion"), text(spec.version)},
        {QStringLiteral("LSMinimumSystemVersion"), text(QStringLiteral("13.0"))},
    });
    if (spec.withIcon) {
        info.set(QStringLiteral("CFBundleIconFile"), text(spec.name));
    }
    if (spec.accessory) {
        info.set(QStringLiteral("LSUIElement"), PropertyList::boolean(true));
    }
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
              HostPlatform::PropertyListCodec::encode(PropertyList(info), HostPlatform::PropertyListFormat::Xml));
}

QString HostRootGenerator::createApplication(const QString &folder, const ApplicationSpec &spec) const
{
    const QString bundle = folder + QLatin1Char('/') + spec.name + QStringLiteral(".app");
    const QString executable = spec.name;
    writeInfo(bundle, executable, spec);
    installProgram(QString::fromLatin1(HostTools::StandInPrograms::applicationProgram),
                   bundle + QStringLiteral("/Contents/MacOS/") + executable);
    if (spec.withIcon) {
        const QByteArray icns = IconArtwork::toIcns(IconArtwork::render(spec.color, spec.mark));
        // An empty result from toIcns stops the build, so no bundle gets an empty icon file.
        if (icns.isEmpty()) {
            throw std::runtime_error("the ICNS image plugin is missing (qt6-image-formats-plugins)");
        }
        writeFile(bundle + QStringLiteral("/Contents/Resources/") + spec.name + QStringLiteral(".icns"), icns);
    }
    return bundle;
}

void HostRootGenerator::writeDockDomain(const QStringList &pinnedBundles) const
{
    PropertyList::Array tiles;
    for (const QString &bundle : pinnedBundles) {
        // GUIDs count up from 1000 in pin order: the first tile gets 1000, the third 1002.
        tiles.push_back(applicationTile(bundle, 1000 + static_cast<qint64>(tiles.size())));
    }
    const PropertyListDictionary domain = PropertyListDictionary::fromEntries({
        {QStringLiteral("autohide"), PropertyList::boolean(false)},
        {QStringLiteral("mod-count"), integer(1)},
        {QStringLiteral("orientation"), text(QStringLiteral("bottom"))},
        {QStringLiteral("persistent-apps"), PropertyList(tiles)},
        {QStringLiteral("persistent-others"), PropertyList(PropertyList::Array{})},
        {QStringLiteral("show-recents"), PropertyList::boolean(false)},
        {QStringLiteral("tilesize"), PropertyList::real(48)},
        {QStringLiteral("version"), integer(1)},
    });
    HostPlatform::PreferenceDomain(m_paths, QStringLiteral("com.apple.dock")).replace(domain);
}

// Order matters: the skeleton comes before anything written into it, and the Dock domain comes
// last because its tiles read each pinned bundle's Info.plist and modification dates, which must
// exist by then.
void HostRootGenerator::createDemo() const
{
    createSkeleton();
    installStandIns();
    HostPlatform::ApplicationMetadataStore metadata(m_paths);
    // One time is taken for the whole run, so the gaps between the recorded last-use times are
    // exactly seven hours.
    const QZDate now = BaseTime::now();
    QStringList pinned;
    int index = 0;
    for (const DemoApplication &demo : demoApplications()) {
        const QString bundle = createApplication(demo.folder(m_paths), demo.spec);
        if (demo.pinned) {
            pinned.append(bundle);
        }
        // Only applications with uses get metadata, each dated 7 hours further back than the one
        // before: Safari now−7h, Pixel Studio now−14h, Tideline now−21h, then Mail now−28h, since
        // Harbor Console is skipped.
        if (demo.useCount > 0) {
            metadata.setMetadata(
                bundle, HostPlatform::ApplicationMetadata{now - std::chrono::hours(7 * ++index), demo.useCount});
        }
    }
    writeDockDomain(pinned);
}

// Returns only once HostProcesses::inRoot finds nothing running from the root.
void stopRootProcesses(const HostPaths &paths)
{
    // A process may start another of the root while it is being ended (a launchctl between stopping one Dock and
    // starting the next, one that a killed program left behind): the root is looked at again until none runs. Each
    // round waits for what it ended, so the next finds only what was started meanwhile.
    for (QList<HostPlatform::HostProcess> processes = HostPlatform::HostProcesses::inRoot(paths.root());
         !processes.isEmpty(); processes = HostPlatform::HostProcesses::inRoot(paths.root())) {
        // Every process is signalled before any wait, so they all shut down at the same time
        // rather than one after another.
        for (const HostPlatform::HostProcess &process : processes) {
            ::kill(process.pid, SIGTERM);
        }
        for (const HostPlatform::HostProcess &process : processes) {
            // Each process is waited on as identified by its pid together with its start time.
            for (int attempt = 0; HostPlatform::HostProcesses::isRunning(process.pid, process.startTime); ++attempt) {
                // After 1000 checks 5 ms apart, about 5 seconds, SIGKILL is sent once; the loop
                // then keeps waiting until the process is gone.
                if (attempt == 1000) {
                    ::kill(process.pid, SIGKILL);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
}

} // namespace HostRoots
