/*
 * Turns the Dock's preference dictionary into presentation settings. presentationSettings reads
 * the tile sizes, the screen edge and magnification. It then builds the trailing accessories: a
 * section divider, one accessory for each "persistent-others" tile that has a readable path, and
 * the Trash last. resolvedPresentationSettings calls it and replaces each persistent-other
 * accessory with one carrying an access policy and, for stacks, preview items. It replaces the
 * Trash with one whose icon follows whether its folder is empty. Environment::ofHost supplies the
 * Downloads folder, the Dock's resources and the host's Trash folder.
 */
#include "DockPresentationReading.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include <BerthixSystem/Dock/BerthixDockStackPreview.h>
#include <BerthixSystem/Dock/DockTiles.h>

namespace BerthixSystem::DockPresentation {

namespace {

const QString directoryTileType = QStringLiteral("directory-tile");

std::optional<BerthixDockPreviewAccessory> persistentOtherAccessory(const DockPlist::Dictionary &tile,
                                                                    qsizetype position)
{
    const DockPlist::Dictionary *tileData = DockPlist::dictionary(DockPlist::entry(tile, QStringLiteral("tile-data")));
    if (!tileData)
        return std::nullopt;
    // A tile without a path yields no accessory, but its index still counts, so later identities
    // keep their original positions.
    const std::optional<QString> targetPath = DockTiles::appPath(*tileData);
    if (!targetPath)
        return std::nullopt;

    // The name defaults to the last path component ("/tmp/Stuff" gives "Stuff"); a non-empty
    // "file-label" replaces it.
    QString displayName = QFileInfo(*targetPath).fileName();
    const std::optional<QString> label = DockPlist::text(DockPlist::entry(*tileData, QStringLiteral("file-label")));
    if (label && !label->isEmpty())
        displayName = *label;

    const QString tileType =
        DockPlist::text(DockPlist::entry(tile, QStringLiteral("tile-type"))).value_or(QStringLiteral("file-tile"));
    std::optional<BerthixDockDirectoryPresentation> presentation;
    if (tileType == directoryTileType) {
        // A missing or non-numeric value takes the fallback; a real is truncated: displayas 0,
        // arrangement 1, showas 0.
        auto integer = [&](const QString &key, qint64 fallback) {
            return DockPlist::integer(DockPlist::entry(*tileData, key)).value_or(fallback);
        };
        presentation = BerthixDockDirectoryPresentation(tileType, integer(QStringLiteral("displayas"), 0),
                                                        integer(QStringLiteral("arrangement"), 1),
                                                        integer(QStringLiteral("showas"), 0));
    }
    // Position 2 and path /tmp/Stuff give "system:persistent-other:2:/tmp/Stuff"; the position
    // keeps two tiles with one path apart.
    const QString identity =
        QStringLiteral("system:persistent-other:") + QString::number(position) + QLatin1Char(':') + *targetPath;
    // No icon path is set at this stage; it carries only the tile's text fields and presentation.
    return BerthixDockPreviewAccessory(BerthixDockPreviewAccessoryKind::persistentOther, identity, displayName,
                                       targetPath, std::nullopt, presentation);
}

BerthixDockPreviewAccessory resolvedPersistentOtherAccessory(const BerthixDockPreviewAccessory &accessory,
                                                             const Environment &environment)
{
    // Without a target path there is nothing to resolve, so the accessory returns unchanged.
    if (!accessory.targetPath())
        return accessory;
    const BerthixDockPreviewAccessoryAccessPolicy policy = BerthixDockPreviewAccessoryAccessPolicyResolver::resolve(
        *accessory.targetPath(), environment.downloadsDirectory);
    BerthixDockPreviewAccessory resolved = accessory.replacingAccessPolicy(policy);
    const std::optional<BerthixDockDirectoryPresentation> &presentation = accessory.directoryPresentation();
    // Only a folder read through the file system and drawn as a stack gets preview items;
    // otherwise only the access policy changes.
    if (policy != BerthixDockPreviewAccessoryAccessPolicy::fileSystem || !presentation
        || !presentation->rendersAsStack())
        return resolved;
    // The preview items are chosen from the folder's candidates using the tile's arrangement.
    const QList<BerthixDockStackPreviewItem> items = BerthixDockStackPreviewResolver::previewItems(
        BerthixDockStackPreviewResolver::candidates(*accessory.targetPath()), presentation->arrangement());
    return resolved.replacingDirectoryPresentation(presentation->replacingPreviewItems(items));
}

BerthixDockPreviewAccessory resolvedTrashAccessory(const Environment &environment)
{
    const BerthixDockPreviewAccessory &trash = environment.trash;
    // The empty path lists nothing (QDir would take it as the working folder).
    const QString folderPath = trash.targetPath().value_or(QString());
    const QDir folder(folderPath);
    // A Trash folder that is missing or unreadable leaves the environment's accessory unchanged,
    // without an icon.
    if (folderPath.isEmpty() || !folder.exists() || !folder.isReadable())
        return trash;
    // Hidden and system entries count, so a Trash holding only a hidden file is full; "." and ".."
    // are excluded.
    const bool isFull =
        !folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    const QString candidate =
        QDir(environment.dockResourcesDirectory)
            .filePath(isFull ? QStringLiteral("trashfull.png") : QStringLiteral("trashempty.png"));
    std::optional<QString> iconPath;
    // The icon is set only when the artwork file exists; otherwise the accessory has none.
    if (QFileInfo::exists(candidate))
        iconPath = candidate;
    // Identity, name and path are kept; the icon is replaced and there is no directory
    // presentation.
    return BerthixDockPreviewAccessory(BerthixDockPreviewAccessoryKind::trash, trash.identity(), trash.displayName(),
                                       trash.targetPath(), iconPath, std::nullopt);
}

} // namespace

Environment Environment::ofHost(const HostPaths &host)
{
    // The fixed Trash accessory names the process's own host; this host's Trash may lie elsewhere.
    const BerthixDockPreviewAccessory &trash = BerthixDockPreviewAccessory::trash();
    return Environment{host.downloadsDirectory(),
                       QDir(host.dockBundle()).filePath(QStringLiteral("Contents/Resources")),
                       BerthixDockPreviewAccessory(trash.kind(), trash.identity(), trash.displayName(),
                                                   host.trashDirectory(), std::nullopt, std::nullopt)};
}

BerthixDockPresentationSettings presentationSettings(const DockPlist::Dictionary &dock)
{
    const BerthixDockPresentationSettings &defaults = BerthixDockPresentationSettings::systemDefault();
    const double rawTileSize =
        DockPlist::number(DockPlist::entry(dock, QStringLiteral("tilesize"))).value_or(defaults.tileSize);
    const double rawMagnifiedSize =
        DockPlist::number(DockPlist::entry(dock, QStringLiteral("largesize"))).value_or(defaults.magnifiedTileSize);
    const std::optional<QString> orientation = DockPlist::text(DockPlist::entry(dock, QStringLiteral("orientation")));
    // An absent orientation, or one berthixDockScreenEdgeFromRaw does not recognise, gives the
    // bottom edge.
    const BerthixDockScreenEdge edge =
        orientation ? berthixDockScreenEdgeFromRaw(*orientation).value_or(BerthixDockScreenEdge::bottom)
                    : BerthixDockScreenEdge::bottom;
    const std::optional<double> magnification =
        DockPlist::number(DockPlist::entry(dock, QStringLiteral("magnification")));

    QList<BerthixDockPreviewAccessory> trailing = {BerthixDockPreviewAccessory::sectionDivider()};
    // Unless "persistent-others" is an array made up entirely of dictionaries, no tiles are added
    // between the divider and the Trash.
    if (const std::optional<QList<DockPlist::Dictionary>> others =
            DockPlist::dictionaryArray(DockPlist::entry(dock, QStringLiteral("persistent-others")))) {
        for (qsizetype position = 0; position < others->size(); ++position) {
            if (std::optional<BerthixDockPreviewAccessory> accessory =
                    persistentOtherAccessory(others->at(position), position))
                trailing.append(std::move(*accessory));
        }
    }
    // The fixed Trash accessory is appended here; resolvedPresentationSettings swaps it for the
    // host's Trash.
    trailing.append(BerthixDockPreviewAccessory::trash());

    // NaN fails the comparison and takes the floor too. The magnified size is compared with the raw tile size,
    // so a tiny tile size can leave it below the floored tile size, as the Dock itself does.
    const double tileSize = rawTileSize >= 16 ? rawTileSize : 16;
    // The magnified size is never below the raw tile size: tile size 48 with "largesize" 32 gives
    // 48.
    const double magnifiedTileSize = std::max(rawMagnifiedSize, rawTileSize);
    // Any non-zero number, true included, turns magnification on; an absent value leaves it off.
    // Finder is the only leading accessory.
    return BerthixDockPresentationSettings(tileSize, edge, magnification.value_or(0) != 0, magnifiedTileSize,
                                           {BerthixDockPreviewAccessory::finder()}, trailing);
}

BerthixDockPresentationSettings resolvedPresentationSettings(const DockPlist::Dictionary &dock,
                                                             const Environment &environment)
{
    BerthixDockPresentationSettings settings = presentationSettings(dock);
    // Accessories are replaced in place through the reference, so their order stays the same and
    // the divider is left as it is.
    for (BerthixDockPreviewAccessory &accessory : settings.trailingAccessories) {
        if (accessory.kind() == BerthixDockPreviewAccessoryKind::persistentOther)
            accessory = resolvedPersistentOtherAccessory(accessory, environment);
        else if (accessory.kind() == BerthixDockPreviewAccessoryKind::trash)
            accessory = resolvedTrashAccessory(environment);
    }
    return settings;
}

} // namespace BerthixSystem::DockPresentation
