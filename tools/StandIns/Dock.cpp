// The stand-in Dock process: reads the Dock's preference domain once when it starts, records what it shows in
// "<root>/var/run/dock-shown.plist" (its process identifier and the domain as read) and runs until it is told to
// quit. Like the real Dock it shows an empty Dock rather than fail when the domain is missing or unreadable.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <HostPlatform/AtomicFile.h>
#include <HostPlatform/PreferenceDomain.h>
#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/StandInLocations.h>
#include <HostTools/FaultInjection.h>
#include <HostTools/QuitSignals.h>
#include <HostTools/StandInCall.h>

using HostPlatform::PropertyList;
using HostPlatform::PropertyListDictionary;

int main(int argc, char *argv[])
{
    // Before anything else: a quit request during start-up waits for the end of the start.
    const HostTools::QuitSignals quit;

    QCoreApplication application(argc, argv);
    HostTools::StandInCall call(QStringLiteral("Dock"), application.arguments().mid(1), &HostPaths::dockExecutable);
    if (const std::optional<int> status = call.begin()) {
        return *status;
    }

    PropertyListDictionary domain;
    try {
        HostPlatform::PreferenceDomain preferences(call.paths(), QStringLiteral("com.apple.dock"));
        if (HostTools::FaultInjection(call.paths().controlDirectory(), {QStringLiteral("Dock")})
                .has(QStringLiteral("drop-tile"))) {
            preferences.update([](PropertyListDictionary &dock) {
                if (PropertyList *tiles = dock.value(QStringLiteral("persistent-apps"));
                    tiles && tiles->asArray() && !tiles->asArray()->empty())
                    tiles->asArray()->pop_back();
            });
        }
        domain = preferences.read();
    } catch (const HostPlatform::PreferenceDomainError &error) {
        call.fail(QStringLiteral("showing an empty Dock: %1").arg(QString::fromUtf8(error.what())), 0);
    }
    const PropertyListDictionary shown = PropertyListDictionary::fromEntries({
        {QStringLiteral("pid"), PropertyList::integer(::getpid())},
        {QStringLiteral("domain"), PropertyList(domain)},
    });
    const QString shownFile = HostPlatform::StandInLocations::dockShownFile(call.paths());
    QDir().mkpath(QFileInfo(shownFile).absolutePath());
    try {
        HostPlatform::writeFileAtomically(shownFile, HostPlatform::PropertyListCodec::encode(
                                                         PropertyList(shown), HostPlatform::PropertyListFormat::Xml));
    } catch (const std::exception &error) {
        return call.fail(QStringLiteral("cannot record what it shows: %1").arg(QString::fromUtf8(error.what())));
    }

    quit.wait();
    return 0;
}
