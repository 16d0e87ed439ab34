/*
 * Applies, captures and restores custom icons on application bundles through the icon workspace,
 * and checks running applications against the icons they should show. Shown icons are compared by
 * a stable fingerprint of their PNG form. The prepared path runs in order: prepare captures the
 * original state and encodes the stored picture ahead of time; captureIcon(icon, app) reuses that
 * capture while the icon file is unchanged; apply(icon, app) writes the stored picture;
 * fingerprintAfterApplying gives the expected result without rereading. Each successful write
 * touches the bundle.
 */
#include "BerthixIconApplicator.h"

#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <system_error>

#include <BaseFingerprint/StableHash.h>
#include <BerthixDomain/DockApp.h>
#include <BerthixSystem/Icons/BerthixIconImageAnalyzer.h>
#include <BerthixSystem/Icons/IconImages.h>
#include <BerthixSystem/Icons/IconWorkspace.h>
#include <HostPaths/HostPaths.h>
#include <HostPlatform/ProcessRunner.h>

namespace IconImages = BerthixSystem::IconImages;
namespace IconWorkspace = BerthixSystem::IconWorkspace;

namespace {

// The icon the workspace shows, kept without loss: a PNG holds 8-bit channels with straight alpha, so a restored
// icon shows exactly the pixels it showed when it was captured (a TIFF read back comes premultiplied, which loses
// the colour of faint pixels).
std::optional<QByteArray> capturedPicture(const QImage &shown)
{
    // Absent when the image cannot be encoded as PNG.
    return IconImages::pngRepresentation(shown);
}

std::optional<QByteArray> capturedPicture(const BerthixDockApp &app)
{
    return capturedPicture(IconWorkspace::iconForFile(app.path()));
}

// An absent picture gives an absent fingerprint, so two unreadable icons compare equal.
std::optional<QString> fingerprintOf(const std::optional<QByteArray> &picture)
{
    if (!picture)
        return std::nullopt;
    return BerthixIconApplicator::stableFingerprint(*picture);
}

// Only regular applications with a bundle path are compared against the wanted paths.
bool isRegularWithBundle(const HostPlatform::RunningApplication &application)
{
    return application.activationPolicy == HostPlatform::ActivationPolicy::regular && !application.bundlePath.isEmpty();
}

} // namespace

bool BerthixIconApplicator::apply(const QString &iconPath, const BerthixDockApp &app) const
{
    if (!QFileInfo::exists(iconPath))
        return false;
    const std::optional<QImage> image = IconImages::load(iconPath);
    if (!image)
        return false;
    // Called only after the image has loaded; an unreadable file fails without touching the
    // bundle.
    if (!IconWorkspace::setIcon(image, app.path()))
        return false;
    touch(app.path());
    return true;
}

bool BerthixIconApplicator::clearIcon(const BerthixDockApp &app) const
{
    if (!IconWorkspace::setIcon(std::nullopt, app.path()))
        return false;
    touch(app.path());
    return true;
}

bool BerthixIconApplicator::refreshIconRegistration(const QList<BerthixDockApp> &apps) const
{
    // Paths are deduplicated as given; a path is marked seen even when missing, so a later
    // duplicate of it is not retried.
    QStringList paths;
    QSet<QString> seen;
    for (const BerthixDockApp &app : apps) {
        if (!seen.contains(app.path()) && QFileInfo::exists(app.path()))
            paths.append(app.path());
        seen.insert(app.path());
    }
    if (paths.isEmpty())
        return false;
    // Registers every existing path again in a single "-f" run; false when no path exists or the
    // run fails.
    const HostPlatform::ProcessResult result =
        HostPlatform::runProcess({HostPaths::processDefault().lsregisterTool(),
                                  QStringList{QStringLiteral("-f")} + paths, std::nullopt, std::nullopt});
    // The stand-in workspace draws every icon afresh from the files, so there is no icon cache to tell about the
    // changed paths.
    return result.succeeded();
}

QStringList BerthixIconApplicator::runningAppPaths(const QList<BerthixDockApp> &apps) const
{
    QSet<QString> wanted;
    // Both sides are resolved through links, so an app listed by a linked path still matches its
    // running bundle.
    for (const BerthixDockApp &app : apps)
        wanted.insert(HostPaths::resolvingSymlinks(app.path()));
    if (wanted.isEmpty())
        return {};
    QStringList running;
    for (const HostPlatform::RunningApplication &application : IconWorkspace::runningApplications()) {
        if (!isRegularWithBundle(application))
            continue;
        const QString resolved = HostPaths::resolvingSymlinks(application.bundlePath);
        if (wanted.contains(resolved))
            running.append(resolved);
    }
    return running;
}

QStringList BerthixIconApplicator::staleRunningAppPaths(const QHash<QString, QString> &iconMap) const
{
    if (iconMap.isEmpty())
        return {};
    QHash<QString, HostPlatform::RunningApplication> runningByPath;
    for (const HostPlatform::RunningApplication &application : IconWorkspace::runningApplications()) {
        if (isRegularWithBundle(application))
            runningByPath.insert(HostPaths::resolvingSymlinks(application.bundlePath), application);
    }
    QStringList stale;
    for (auto entry = iconMap.cbegin(); entry != iconMap.cend(); ++entry) {
        const QString resolved = HostPaths::resolvingSymlinks(entry.key());
        const auto running = runningByPath.constFind(resolved);
        if (running == runningByPath.cend())
            continue;
        const std::optional<QImage> shown = IconWorkspace::iconOf(*running);
        const std::optional<QImage> expected = IconImages::load(entry.value());
        // A running app counts as stale when its shown icon is missing, the expected file cannot
        // be loaded, or the pictures differ.
        if (!shown || !expected || !BerthixIconImageAnalyzer::visuallyMatches(*shown, *expected))
            stale.append(resolved);
    }
    return stale;
}

BerthixIconPhysicalSnapshot BerthixIconApplicator::captureIcon(const BerthixDockApp &app) const
{
    BerthixIconPhysicalSnapshot snapshot;
    snapshot.iconData = capturedPicture(app);
    snapshot.hadCustomIcon = hasCustomIcon(app.path());
    snapshot.fingerprint = fingerprintOf(snapshot.iconData);
    snapshot.iconFileLink = IconWorkspace::iconFileLink(app.path());
    // The icon file's contents are kept only when it is not a link; a link is restored as a link.
    if (!snapshot.iconFileLink)
        snapshot.iconFile = IconWorkspace::iconFileContents(app.path());
    return snapshot;
}

bool BerthixIconApplicator::acceptsCustomIcon(const BerthixDockApp &app) const
{
    return IconWorkspace::acceptsCustomIcon(app.path());
}

std::optional<QString> BerthixIconApplicator::currentIconFingerprint(const BerthixDockApp &app) const
{
    return fingerprintOf(capturedPicture(app));
}

bool BerthixIconApplicator::restoreIcon(const BerthixIconPhysicalSnapshot &snapshot, const BerthixDockApp &app) const
{
    // Restores the most exact form captured: the link, then the icon file's bytes, then the shown
    // picture.
    if (snapshot.iconFileLink) {
        if (!IconWorkspace::restoreIconFileLink(*snapshot.iconFileLink, snapshot.hadCustomIcon, app.path()))
            return false;
    } else if (snapshot.iconFile) {
        if (!IconWorkspace::restoreIconFile(*snapshot.iconFile, snapshot.hadCustomIcon, app.path()))
            return false;
    } else {
        std::optional<QImage> image;
        // Without an earlier custom icon the image stays absent, so setIcon clears the custom
        // icon.
        if (snapshot.hadCustomIcon) {
            if (!snapshot.iconData)
                return false;
            image = IconImages::load(*snapshot.iconData);
            if (!image)
                return false;
        }
        if (!IconWorkspace::setIcon(image, app.path()))
            return false;
    }
    touch(app.path());
    // Succeeds only when the icon now shown fingerprints the same as when it was captured.
    return currentIconFingerprint(app) == snapshot.fingerprint;
}

BerthixPreparedIcon BerthixIconApplicator::prepare(const QString &iconPath, const BerthixDockApp &app) const
{
    BerthixPreparedIcon icon = BerthixPreparedIcon::unprepared(iconPath);
    // Read before the capture: a change in between then shows as a changed state, never as a stale capture.
    icon.originalState = IconWorkspace::iconFileState(app.path());
    icon.original = captureIcon(app);
    if (const std::optional<QImage> image = IconImages::load(iconPath)) {
        if (const std::optional<QByteArray> picture = IconWorkspace::storedPicture(*image)) {
            icon.picture = *picture;
            // The fingerprint the workspace will show for this stored picture, computed now so it
            // need not be read back after applying.
            icon.shownFingerprint = fingerprintOf(capturedPicture(IconWorkspace::iconForStoredPicture(*picture)));
        }
    }
    return icon;
}

BerthixIconPhysicalSnapshot BerthixIconApplicator::captureIcon(const BerthixPreparedIcon &icon,
                                                               const BerthixDockApp &app) const
{
    // A link at the icon file is compared by what it says: its stamp is the stamp of what it leads to.
    if (icon.original && IconWorkspace::iconFileState(app.path()) == icon.originalState
        && IconWorkspace::iconFileLink(app.path()) == icon.original->iconFileLink)
        return *icon.original;
    return captureIcon(app);
}

bool BerthixIconApplicator::apply(const BerthixPreparedIcon &icon, const BerthixDockApp &app) const
{
    // An icon whose stored picture could not be prepared falls back to loading the icon file.
    if (icon.picture.isEmpty())
        return apply(icon.iconPath, app);
    if (!QFileInfo::exists(icon.iconPath) || !IconWorkspace::setStoredPicture(icon.picture, app.path()))
        return false;
    touch(app.path());
    return true;
}

std::optional<QString> BerthixIconApplicator::fingerprintAfterApplying(const BerthixPreparedIcon &icon,
                                                                       const BerthixDockApp &app) const
{
    // Without a prepared picture the fingerprint must be read from the icon now shown.
    return icon.picture.isEmpty() ? currentIconFingerprint(app) : icon.shownFingerprint;
}

QString BerthixIconApplicator::stableFingerprint(QByteArrayView bytes)
{
    // The icon's text form has no leading zeros, unlike the Dock's: both are kept on disk, so neither may change.
    return BaseFingerprint::stableHashText(bytes);
}

bool BerthixIconApplicator::hasCustomIcon(const QString &path)
{
    return IconWorkspace::hasCustomIcon(path);
}

void BerthixIconApplicator::touch(const QString &path)
{
    // Errors while updating the modification time are swallowed; the preceding icon change already
    // succeeded.
    std::error_code ignored;
    std::filesystem::last_write_time(std::filesystem::path(path.toStdU16String()),
                                     std::filesystem::file_time_type::clock::now(), ignored);
}
