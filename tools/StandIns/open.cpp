// The stand-in of "/usr/bin/open" for applications: "open <bundle>", "open -a <name|bundle>" and
// "open -b <bundle identifier>". A launch starts the bundle's executable, adds it to the workspace's running
// applications (with the icon it shows at launch) and records the use in the metadata index; opening an
// application that runs already only records the use, as activating it would.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <HostPlatform/Workspace/ApplicationBundle.h>
#include <HostPlatform/Workspace/ApplicationMetadataStore.h>
#include <HostPlatform/Workspace/CustomIcons.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostPlatform/Workspace/WorkspaceError.h>
#include <HostPlatform/Workspace/WorkspaceFiles.h>
#include <HostTools/StandInCall.h>

namespace {

using HostPlatform::ApplicationBundle;
using HostPlatform::RunningApplication;
using HostTools::StandInCall;

// Printed with status 64 whenever main meets an argument shape it does not accept; the other
// failures pass no status to fail.
const QString usage = QStringLiteral("usage: open <application> | open -a <name | application> | open -b <bundle id>");

// Where applications are looked up by name or identifier, in this order; subfolders are searched, bundles are
// never entered.
QList<ApplicationBundle> installedApplications(const HostPaths &paths)
{
    // The first match in this order wins in both byIdentifier and byName, so an application in an
    // earlier folder hides one of the same name or identifier in a later folder. The last entry is
    // the folder that holds the Finder bundle.
    const QStringList folders{paths.applicationsDirectory(), paths.systemApplicationsDirectory(),
                              paths.userApplicationsDirectory(), QFileInfo(paths.finderBundle()).absolutePath()};
    QList<ApplicationBundle> bundles;
    for (const QString &folder : folders) {
        // pending is used as a queue, so the walk is breadth-first; entries are sorted by name, so
        // each folder is read in alphabetical order.
        QStringList pending{folder};
        while (!pending.isEmpty()) {
            const QFileInfoList entries =
                QDir(pending.takeFirst()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &entry : entries) {
                // A folder without an "app" suffix in any letter case is queued and descended. A
                // ".app" folder is only read, never entered, so a bundle nested inside another
                // bundle is never found.
                if (entry.suffix().compare(QStringLiteral("app"), Qt::CaseInsensitive) != 0) {
                    pending.append(entry.absoluteFilePath());
                } else if (const std::optional<ApplicationBundle> bundle =
                               ApplicationBundle::read(entry.absoluteFilePath())) {
                    // Folders that ApplicationBundle::read rejects are skipped without a message.
                    bundles.append(*bundle);
                }
            }
        }
    }
    return bundles;
}

std::optional<ApplicationBundle> byIdentifier(const HostPaths &paths, const QString &identifier)
{
    // Registered bundles first, as launch services would answer; a registration whose bundle changed is ignored.
    try {
        const QJsonObject database =
            HostPlatform::WorkspaceFiles::read(HostPlatform::StandInLocations::launchServicesFile(paths));
        if (const std::optional<ApplicationBundle> bundle =
                ApplicationBundle::read(database.value(identifier).toString())) {
            // The identifier read from the bundle must still match, so a registered path that now
            // holds another application falls through to the folder search.
            if (bundle->bundleIdentifier == identifier) {
                return bundle;
            }
        }
    } catch (const HostPlatform::WorkspaceError &) {
        // A damaged database is as good as none: the folders are searched.
    }
    // The whole tree is scanned before matching; the first bundle in folder order with that
    // identifier is returned.
    for (const ApplicationBundle &bundle : installedApplications(paths)) {
        if (bundle.bundleIdentifier == identifier) {
            return bundle;
        }
    }
    return std::nullopt;
}

std::optional<ApplicationBundle> byName(const HostPaths &paths, const QString &name)
{
    // A name with a slash is taken as a path, resolved against the current folder, and read
    // directly without any search.
    if (name.contains(QLatin1Char('/'))) {
        return ApplicationBundle::read(QFileInfo(name).absoluteFilePath());
    }
    // ".app" is added unless it is already there, so "-a Safari" and "-a safari.APP" both look for
    // a folder called Safari.app, compared without regard to letter case.
    const QString fileName =
        name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".app");
    for (const ApplicationBundle &bundle : installedApplications(paths)) {
        if (QFileInfo(bundle.path).fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            return bundle;
        }
    }
    return std::nullopt;
}

// The icon the application shows while it runs is the one it had at launch; later icon changes do not reach it.
QString saveLaunchIcon(const HostPaths &paths, const ApplicationBundle &bundle, pid_t pid, quint64 startTime)
{
    const QString shown = HostPlatform::CustomIcons::shownIconFile(bundle.path);
    // Without a shown icon nothing is copied, and the empty path leaves the running entry without
    // an icon.
    if (shown.isEmpty()) {
        return {};
    }
    const QString folder = HostPlatform::StandInLocations::launchIconDirectory(paths);
    QDir().mkpath(folder);
    // The copy is named after the pid and start time: pid 812 started at 4000 gives
    // "812-4000.icon", so a later process reusing the pid gets its own file. QFile::copy does not
    // overwrite an existing file, and a failed copy gives an empty path.
    const QString path = folder + QStringLiteral("/%1-%2.icon").arg(pid).arg(startTime);
    return QFile::copy(shown, path) ? path : QString();
}

int launch(const StandInCall &call, const ApplicationBundle &bundle)
{
    const HostPaths &paths = call.paths();
    HostPlatform::RunningApplicationRegistry registry(paths);
    bool running = false;
    try {
        const QList<RunningApplication> applications = registry.applications();
        // An application counts as running when the registry has its bundle path; the identifier
        // plays no part. A registry that cannot be read ends the call before anything starts.
        running = std::any_of(applications.begin(), applications.end(), [&](const RunningApplication &application) {
            return application.bundlePath == bundle.path;
        });
    } catch (const HostPlatform::WorkspaceError &error) {
        return call.fail(error.message());
    }
    if (!running) {
        // Only checked for a new launch; an application that already runs is not looked at here.
        if (!QFileInfo(bundle.executablePath).isExecutable()) {
            return call.fail(
                QStringLiteral("The application %1 cannot be opened: its executable is missing.").arg(bundle.path));
        }
        // The application finds its root and the system commands the way a macOS application would.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BERTHIX_HOST_ROOT"), paths.root());
        environment.insert(QStringLiteral("PATH"), QFileInfo(paths.openTool()).absolutePath() + QLatin1Char(':')
                                                       + environment.value(QStringLiteral("PATH")));
        QProcess process;
        process.setProgram(bundle.executablePath);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        // startDetached gives the pid of the new process; the process is not waited for.
        if (!process.startDetached(&pid)) {
            return call.fail(
                QStringLiteral("The application %1 cannot be opened: %2").arg(bundle.path, process.errorString()));
        }
        // An application that has already quit again leaves nothing to list.
        if (const std::optional<HostPlatform::HostProcess> started =
                HostPlatform::HostProcesses::inspect(static_cast<pid_t>(pid))) {
            // The entry takes the pid and start time of the inspected process, and the icon is
            // saved before add so that the entry already carries it.
            RunningApplication application{
                bundle.bundleIdentifier, bundle.path, bundle.name, started->pid, started->startTime,
                bundle.activationPolicy, {}};
            application.iconPath = saveLaunchIcon(paths, bundle, started->pid, started->startTime);
            try {
                // If this write fails, the call fails even though the process has started and
                // keeps running.
                registry.add(application);
            } catch (const HostPlatform::WorkspaceError &error) {
                return call.fail(error.message());
            }
        }
    }
    try {
        // The use is recorded for a fresh launch and for an application that already runs. A
        // failure here still ends with an error after a successful launch.
        HostPlatform::ApplicationMetadataStore(paths).recordUse(bundle.path, BaseTime::now());
    } catch (const HostPlatform::WorkspaceError &error) {
        return call.fail(error.message());
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    StandInCall call(QStringLiteral("open"), arguments, &HostPaths::openTool);
    if (const std::optional<int> status = call.begin()) {
        return *status;
    }

    std::optional<ApplicationBundle> bundle;
    // -b and -a take exactly two arguments; anything more falls through to the usage text.
    if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("-b")) {
        bundle = byIdentifier(call.paths(), arguments.at(1));
        if (!bundle) {
            return call.fail(
                QStringLiteral("Unable to find application with bundle identifier %1").arg(arguments.at(1)));
        }
    } else if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("-a")) {
        bundle = byName(call.paths(), arguments.at(1));
        if (!bundle) {
            return call.fail(QStringLiteral("Unable to find application named '%1'").arg(arguments.at(1)));
        }
    } else if (arguments.size() == 1 && !arguments.at(0).startsWith(QLatin1Char('-'))) {
        const QString path = QFileInfo(arguments.at(0)).absoluteFilePath();
        if (!QFileInfo::exists(path)) {
            return call.fail(QStringLiteral("The file %1 does not exist.").arg(path));
        }
        bundle = ApplicationBundle::read(path);
        if (!bundle) {
            return call.fail(QStringLiteral("%1 is not an application.").arg(path));
        }
    } else {
        return call.fail(usage, 64);
    }
    // launch's status is the program's status.
    return launch(call, *bundle);
}
