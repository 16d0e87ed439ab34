#pragma once

#include <QList>
#include <QString>

#include <optional>

#include <BaseTime/QZDate.h>

#include <BerthixDomain/DockPreviewAccessory.h>

// One entry of a stack folder, before the stack's order is applied.
struct BerthixDockStackPreviewCandidate
{
    QString path;
    QString displayName;
    // When the entry was put into the folder.
    std::optional<QZDate> addedDate;
    std::optional<QZDate> modifiedDate;
    std::optional<QZDate> createdDate;
    // The kind of document; the order by kind compares it.
    QString contentKind;
    // The entry's content modification time and size ("1700000000.5:1024"), so that a changed file is noticed.
    QString sourceRevision;

    bool operator==(const BerthixDockStackPreviewCandidate &) const = default;
};

// Whether a folder or file tile of the Dock may be read at all. The Downloads folder is drawn with a generic
// folder icon and never listed.
namespace BerthixDockPreviewAccessoryAccessPolicyResolver {

// The user's Downloads folder in the host.
QString defaultDownloadsDirectory();
// genericFolderIcon for the Downloads folder itself (trailing slashes, "." and ".." aside), fileSystem for
// anything else, a folder inside Downloads included.
BerthixDockPreviewAccessoryAccessPolicy resolve(const QString &path,
                                                const QString &downloadsDirectory = defaultDownloadsDirectory());

} // namespace BerthixDockPreviewAccessoryAccessPolicyResolver

// Which files a folder shown as a stack previews, in the order its "arrangement" chooses.
namespace BerthixDockStackPreviewResolver {

// At most BerthixDockDirectoryPresentation::maximumPreviewItemCount items. Arrangement 1 orders by name (the
// Finder's order under the current locale), 2 by date added, 3 by modification, 4 by creation (newest first,
// undated last), 5 by kind; any other code by name. Equal keys fall back to the name, equal names to the path.
QList<BerthixDockStackPreviewItem> previewItems(const QList<BerthixDockStackPreviewCandidate> &candidates,
                                                qint64 arrangement);

// The folder's entries, hidden ones left out, in listing order; a folder that cannot be listed has none.
QList<BerthixDockStackPreviewCandidate> candidates(const QString &folderPath);

} // namespace BerthixDockStackPreviewResolver
