/*
 * Builds throwaway host state for the icon tests: solid-colour pictures, their encoded bytes and a
 * probe of the colour at their centre. HostRootTest points the BERTHIX_HOST_ROOT environment
 * variable at a folder inside the test's temporary directory, so host() and everything built on it
 * reads and writes there. Bundles come from createBundle, and running applications come from
 * launch, which starts a real process and lists it in the RunningApplicationRegistry. The
 * destructor ends those processes first and then puts the variable back exactly as it found it.
 */
#include "IconFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>

#include <HostPlatform/PropertyListCodec.h>
#include <HostPlatform/Workspace/HostProcesses.h>
#include <HostPlatform/Workspace/RunningApplicationRegistry.h>

namespace IconTesting {

using HostPlatform::PropertyList;

// The colour's alpha is kept, because Format_ARGB32 has an alpha channel, so a transparent colour
// gives a fully transparent picture.
QImage solidImage(const QColor &color, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    // The bytes go to an in-memory buffer. A failed write is only a non-fatal expectation, so the
    // caller still gets whatever bytes were written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

QColor centreColour(const QImage &image)
{
    // Integer division picks the lower-right of the four middle pixels on even sizes, e.g. (16,
    // 16) for a 32-pixel picture, which is well inside any solid fill.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A set-but-empty variable is kept apart from an unset one, so the destructor can restore either
// state exactly.
HostRootTest::HostRootTest()
    : m_previousRoot(qEnvironmentVariableIsSet("BERTHIX_HOST_ROOT")
                         ? std::optional<QByteArray>(qgetenv("BERTHIX_HOST_ROOT"))
                         : std::nullopt)
{
    // The root is the "root" path inside the temporary directory, encoded for the local file
    // system.
    qputenv("BERTHIX_HOST_ROOT", QFile::encodeName(temp.filePath(QStringLiteral("root"))));
}

HostRootTest::~HostRootTest()
{
    for (const auto &process : m_processes) {
        process->kill();
        process->waitForFinished();
    }
    // The variable is restored only after the processes are gone, and unset again when it was
    // unset before.
    if (m_previousRoot)
        qputenv("BERTHIX_HOST_ROOT", *m_previousRoot);
    else
        qunsetenv("BERTHIX_HOST_ROOT");
}

QString HostRootTest::createBundle(const QString &name, const QString &bundleID,
                                   const std::optional<QColor> &iconColour, const QString &folder, bool accessory) const
{
    // For example, name "Maps" in the default folder gives "<root>/Applications/Maps.app".
    const QString bundle = host().root() + QLatin1Char('/') + folder + QLatin1Char('/') + name + QStringLiteral(".app");
    // mkpath creates Contents and Resources in one call.
    EXPECT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources")));
    PropertyList::Dictionary info;
    info.set(QStringLiteral("CFBundleIdentifier"), PropertyList::text(bundleID));
    info.set(QStringLiteral("CFBundleName"), PropertyList::text(name));
    // The key is present only for accessory bundles; otherwise it is left out rather than set to
    // false.
    if (accessory)
        info.set(QStringLiteral("LSUIElement"), PropertyList::boolean(true));
    if (iconColour) {
        // The property names the icon without its extension, and the file written next is
        // AppIcon.icns.
        info.set(QStringLiteral("CFBundleIconFile"), PropertyList::text(QStringLiteral("AppIcon")));
        QFile icon(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"));
        EXPECT_TRUE(icon.open(QIODevice::WriteOnly));
        // A 64-pixel picture is encoded as icns, and a failure of that encoder is reported inside
        // encoded().
        icon.write(encoded(solidImage(*iconColour, 64), "icns"));
    }
    QFile file(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The property list is written in XML after any icon file, and the bundle's path is returned.
    file.write(HostPlatform::PropertyListCodec::encode(info, HostPlatform::PropertyListFormat::Xml));
    return bundle;
}

QString HostRootTest::createImageFile(const QString &relative, const QColor &colour, const char *format) const
{
    // The size is solidImage's default, and the path that createFile gives back is returned.
    return temp.createFile(relative, encoded(solidImage(colour), format));
}

BerthixDockApp HostRootTest::app(const QString &bundleID, const QString &path, const std::optional<QString> &iconPath,
                                 const QString &name) const
{
    // Only the bundle ID, path, name and icon path vary; the other three arguments are fixed at
    // nullopt, 0 and nullopt.
    return BerthixDockApp(bundleID, path, name, iconPath, std::nullopt, 0, std::nullopt);
}

void HostRootTest::launch(const QString &bundleID, const QString &bundlePath, const std::optional<QColor> &iconColour,
                          HostPlatform::ActivationPolicy policy)
{
    auto process = std::make_unique<QProcess>();
    // A long sleep gives a real, live pid for the whole test.
    process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("600")});
    // On failure these assertions return from launch early, so nothing is registered.
    ASSERT_TRUE(process->waitForStarted());
    const pid_t pid = pid_t(process->processId());
    // The process's real start time is read back so that the registry entry describes this exact
    // live process.
    const std::optional<HostPlatform::HostProcess> started = HostPlatform::HostProcesses::inspect(pid);
    ASSERT_TRUE(started);

    HostPlatform::RunningApplication application;
    application.bundleIdentifier = bundleID;
    application.bundlePath = bundlePath;
    application.pid = pid;
    application.startTime = started->startTime;
    application.activationPolicy = policy;
    if (iconColour) {
        // The file name carries the pid, e.g. "launch-icons/4242.png", so two launches of one
        // bundle ID get separate icon files.
        application.iconPath = createImageFile(QStringLiteral("launch-icons/%1.png").arg(pid), *iconColour);
    }
    HostPlatform::RunningApplicationRegistry(host()).add(application);
    // The process is kept so the destructor can end it.
    m_processes.push_back(std::move(process));
}

} // namespace IconTesting
