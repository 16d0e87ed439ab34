/*
 * Builds the preview of a Dock folder stack. candidates reads one folder's immediate entries into
 * candidates carrying a name, dates, a content kind and a revision string. previewItems orders
 * them by the stack's arrangement code and keeps at most maximumPreviewItemCount. resolve gives
 * the Downloads folder a generic folder icon and every other folder file system access.
 */
#include "BerthixDockStackPreview.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

#include <algorithm>
#include <functional>

#include <BaseFingerprint/FileRevision.h>
#include <BaseLocalization/NameCollation.h>
#include <HostPaths/HostPaths.h>

namespace {

// The loop keeps the root "/" intact. For example, "/a/Downloads/" becomes "/a/Downloads". There
// is no link resolution or case folding, so "/a/downloads" stays different.
QString standardizedDirectoryPath(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

// The Finder's order of names: case-insensitive, digit runs by value, under the current locale.
class NameOrder
{
public:
    NameOrder()
        : m_collator(BaseLocalization::nameCollator())
    {
        // Numeric mode orders "file2" before "file10".
        m_collator.setNumericMode(true);
    }

    int compare(const QString &lhs, const QString &rhs) const { return m_collator.compare(lhs, rhs); }

    bool before(const BerthixDockStackPreviewCandidate &a, const BerthixDockStackPreviewCandidate &b) const
    {
        const int byName = compare(a.displayName, b.displayName);
        if (byName != 0)
            return byName < 0;
        // Ties on display name fall back to the ordinal path comparison, so distinct paths always
        // get a definite order.
        return a.path < b.path;
    }

private:
    QCollator m_collator;
};

using DateOf = std::function<std::optional<QZDate>(const BerthixDockStackPreviewCandidate &)>;

// Candidates from candidateOf never carry addedDate, so for them this means creation time, then
// modification time.
std::optional<QZDate> dateAdded(const BerthixDockStackPreviewCandidate &candidate)
{
    if (candidate.addedDate)
        return candidate.addedDate;
    if (candidate.createdDate)
        return candidate.createdDate;
    return candidate.modifiedDate;
}

// Modes 1 and 5 get an empty function, which previewItems tests to skip the date comparison.
DateOf dateForArrangement(qint64 mode)
{
    switch (mode) {
    case 2:
        return &dateAdded;
    case 3:
        return [](const BerthixDockStackPreviewCandidate &candidate) { return candidate.modifiedDate; };
    case 4:
        return [](const BerthixDockStackPreviewCandidate &candidate) { return candidate.createdDate; };
    default:
        return {};
    }
}

std::optional<QZDate> fileTime(const QFileInfo &info, QFileDevice::FileTime which)
{
    const QDateTime time = info.fileTime(which);
    // An invalid time, such as a birth time the file system does not record, becomes nullopt.
    if (!time.isValid())
        return std::nullopt;
    return BaseTime::fromQDateTime(time);
}

QString contentKind(const QFileInfo &info)
{
    // The host's stand-in for the localized type description is the MIME database's comment; the type
    // identifier is the MIME name; the last resort is the extension.
    static const QMimeDatabase mimeDatabase;
    const QMimeType type = mimeDatabase.mimeTypeForFile(info);
    // Qt's default type is its fallback for unrecognized files, so it is treated as unknown. The
    // lowercase suffix, empty when there is none, is used instead.
    if (type.isValid() && !type.isDefault()) {
        if (!type.comment().isEmpty())
            return type.comment();
        return type.name();
    }
    return info.suffix().toLower();
}

BerthixDockStackPreviewCandidate candidateOf(const QFileInfo &info)
{
    BerthixDockStackPreviewCandidate candidate;
    candidate.path = info.filePath();
    candidate.displayName = info.fileName();
    // The host keeps no date added to a folder: the order by date added falls back to the creation date.
    candidate.modifiedDate = fileTime(info, QFileDevice::FileModificationTime);
    candidate.createdDate = fileTime(info, QFileDevice::FileBirthTime);
    candidate.contentKind = contentKind(info);
    // The revision changes when either the modification time or the size changes. A missing time
    // counts as 0 seconds and a missing file as size 0.
    const double modifiedSeconds = candidate.modifiedDate ? BaseTime::toSecondsSince1970(*candidate.modifiedDate) : 0.0;
    const qint64 size = info.exists() ? info.size() : 0;
    candidate.sourceRevision =
        BaseFingerprint::shortestDecimal(modifiedSeconds) + QLatin1Char(':') + QString::number(size);
    return candidate;
}

} // namespace

namespace BerthixDockPreviewAccessoryAccessPolicyResolver {

QString defaultDownloadsDirectory()
{
    return HostPaths::processDefault().downloadsDirectory();
}

BerthixDockPreviewAccessoryAccessPolicy resolve(const QString &path, const QString &downloadsDirectory)
{
    // Both sides are normalized first, so "/a/Downloads/" and "/a/Downloads" match and get
    // genericFolderIcon.
    return standardizedDirectoryPath(path) == standardizedDirectoryPath(downloadsDirectory)
               ? BerthixDockPreviewAccessoryAccessPolicy::genericFolderIcon
               : BerthixDockPreviewAccessoryAccessPolicy::fileSystem;
}

} // namespace BerthixDockPreviewAccessoryAccessPolicyResolver

namespace BerthixDockStackPreviewResolver {

QList<BerthixDockStackPreviewItem> previewItems(const QList<BerthixDockStackPreviewCandidate> &candidates,
                                                qint64 arrangement)
{
    // Out-of-range codes such as 0, 6 or negative values fall back to 1, which orders by name
    // alone.
    const qint64 mode = arrangement >= 1 && arrangement <= 5 ? arrangement : 1;
    const NameOrder names;
    const DateOf dateOf = dateForArrangement(mode);
    auto before = [&](const BerthixDockStackPreviewCandidate &a, const BerthixDockStackPreviewCandidate &b) {
        if (dateOf) {
            const std::optional<QZDate> dateA = dateOf(a);
            const std::optional<QZDate> dateB = dateOf(b);
            // Newer dates come first. Equal dates fall through to the name order.
            if (dateA && dateB && *dateA != *dateB)
                return *dateA > *dateB;
            // A candidate with a date precedes one without. When both lack a date, the name order
            // decides.
            if (dateA.has_value() != dateB.has_value())
                return dateA.has_value();
        } else if (mode == 5) {
            // Mode 5 groups by content kind in collator order, then by name within each kind.
            const int byKind = names.compare(a.contentKind, b.contentKind);
            if (byKind != 0)
                return byKind < 0;
        }
        return names.before(a, b);
    };

    QList<BerthixDockStackPreviewCandidate> ordered = candidates;
    std::stable_sort(ordered.begin(), ordered.end(), before);
    QList<BerthixDockStackPreviewItem> items;
    for (const BerthixDockStackPreviewCandidate &candidate : ordered) {
        // The cap is applied after the full sort, so the preview shows the first items of the
        // complete order.
        if (items.size() == BerthixDockDirectoryPresentation::maximumPreviewItemCount)
            break;
        items.append(BerthixDockStackPreviewItem(candidate.path, candidate.displayName, candidate.sourceRevision));
    }
    return items;
}

QList<BerthixDockStackPreviewCandidate> candidates(const QString &folderPath)
{
    QList<BerthixDockStackPreviewCandidate> result;
    // Without QDir::Hidden the listing leaves out dot files; "." and ".." are never entries.
    QDirIterator entries(folderPath, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        result.append(candidateOf(entries.fileInfo()));
    }
    return result;
}

} // namespace BerthixDockStackPreviewResolver
