/*
 * Implements the value types behind the Dock's accessory tiles: the raw text of the access policy,
 * the files in a stack's picture, a folder's or file's presentation codes, and the accessory
 * itself. None of these types has setters; the replacing methods return a changed copy instead.
 * Equality compares text through textEquals, and each qHash feeds the same fields, in the same
 * order, through textHash or qHash. The three built-in accessories are function-local statics
 * built on first use.
 */
#include "DockPreviewAccessory.h"

#include <HostPaths/HostPaths.h>

#include <BerthixDomain/CanonicalText.h>

using BerthixDomain::textEquals;
using BerthixDomain::textHash;
using namespace Qt::StringLiterals;

namespace {

// Hashes presence before content, so an absent text and a present empty one differ: nullopt leaves
// qHash(false, seed), while an empty string gives textHash of it over qHash(true, seed).
size_t hashOptionalText(const std::optional<QString> &text, size_t seed)
{
    seed = qHash(text.has_value(), seed);
    return text ? textHash(*text, seed) : seed;
}

} // namespace

QString toRaw(BerthixDockPreviewAccessoryAccessPolicy policy)
{
    switch (policy) {
    case BerthixDockPreviewAccessoryAccessPolicy::fileSystem:
        return u"fileSystem"_s;
    case BerthixDockPreviewAccessoryAccessPolicy::genericFolderIcon:
        return u"genericFolderIcon"_s;
    }
    // Reached only for a value outside the two named policies; the empty text it gives maps back
    // to no policy.
    return {};
}

std::optional<BerthixDockPreviewAccessoryAccessPolicy> berthixDockPreviewAccessoryAccessPolicyFromRaw(
    const QString &raw)
{
    using Policy = BerthixDockPreviewAccessoryAccessPolicy;
    for (const auto policy : {Policy::fileSystem, Policy::genericFolderIcon}) {
        if (textEquals(raw, toRaw(policy)))
            return policy;
    }
    return std::nullopt;
}

BerthixDockStackPreviewItem::BerthixDockStackPreviewItem(QString path, QString displayName, QString sourceRevision)
    : m_path(std::move(path))
    , m_displayName(std::move(displayName))
    , m_sourceRevision(std::move(sourceRevision))
{
}

bool BerthixDockStackPreviewItem::operator==(const BerthixDockStackPreviewItem &other) const
{
    // All three fields must match, the revision included, so the same path listed from another
    // revision counts as a different item.
    return textEquals(m_path, other.m_path) && textEquals(m_displayName, other.m_displayName)
           && textEquals(m_sourceRevision, other.m_sourceRevision);
}

size_t qHash(const BerthixDockStackPreviewItem &item, size_t seed)
{
    // Each field's hash seeds the next, so field order matters; it follows the order of
    // operator==.
    seed = textHash(item.path(), seed);
    seed = textHash(item.displayName(), seed);
    return textHash(item.sourceRevision(), seed);
}

BerthixDockDirectoryPresentation::BerthixDockDirectoryPresentation(QString tileType, qint64 displayAs,
                                                                   qint64 arrangement, qint64 showAs,
                                                                   QList<BerthixDockStackPreviewItem> previewItems)
    : m_tileType(std::move(tileType))
    , m_displayAs(displayAs)
    , m_arrangement(arrangement)
    , m_showAs(showAs)
    , m_previewItems(std::move(previewItems))
{
}

bool BerthixDockDirectoryPresentation::rendersAsStack() const
{
    // Both conditions are needed: a "file-tile" with displayAs 0 is not a stack, and neither is a
    // "directory-tile" with displayAs 1.
    return textEquals(m_tileType, u"directory-tile"_s) && m_displayAs == 0;
}

BerthixDockDirectoryPresentation BerthixDockDirectoryPresentation::replacingPreviewItems(
    QList<BerthixDockStackPreviewItem> previewItems) const
{
    // Works on a copy, so this record keeps its items; every other field is carried over
    // unchanged.
    BerthixDockDirectoryPresentation copy = *this;
    copy.m_previewItems = std::move(previewItems);
    return copy;
}

bool BerthixDockDirectoryPresentation::operator==(const BerthixDockDirectoryPresentation &other) const
{
    // The preview lists are compared element by element in order, so the same items in another
    // order are unequal.
    return textEquals(m_tileType, other.m_tileType) && m_displayAs == other.m_displayAs
           && m_arrangement == other.m_arrangement && m_showAs == other.m_showAs
           && m_previewItems == other.m_previewItems;
}

size_t qHash(const BerthixDockDirectoryPresentation &presentation, size_t seed)
{
    seed = textHash(presentation.tileType(), seed);
    seed = qHash(presentation.displayAs(), seed);
    seed = qHash(presentation.arrangement(), seed);
    seed = qHash(presentation.showAs(), seed);
    // Items are hashed in list order, matching the ordered comparison in operator==; the count is
    // folded in last.
    for (const BerthixDockStackPreviewItem &item : presentation.previewItems())
        seed = qHash(item, seed);
    return qHash(presentation.previewItems().size(), seed);
}

BerthixDockPreviewAccessory::BerthixDockPreviewAccessory(
    BerthixDockPreviewAccessoryKind kind, QString identity, QString displayName, std::optional<QString> targetPath,
    std::optional<QString> iconPath, std::optional<BerthixDockDirectoryPresentation> directoryPresentation,
    bool showsRunningIndicator, BerthixDockPreviewAccessoryAccessPolicy accessPolicy)
    : m_kind(kind)
    , m_identity(std::move(identity))
    , m_displayName(std::move(displayName))
    , m_targetPath(std::move(targetPath))
    , m_iconPath(std::move(iconPath))
    , m_directoryPresentation(std::move(directoryPresentation))
    , m_showsRunningIndicator(showsRunningIndicator)
    , m_accessPolicy(accessPolicy)
{
}

const BerthixDockPreviewAccessory &BerthixDockPreviewAccessory::finder()
{
    // Among the built-ins only the Finder shows a running indicator; its target is the Finder
    // bundle as HostPaths reports it on the first call, with no icon path or directory
    // presentation.
    static const BerthixDockPreviewAccessory accessory(BerthixDockPreviewAccessoryKind::finder, u"system:finder"_s,
                                                       u"Finder"_s, HostPaths::processDefault().finderBundle(),
                                                       std::nullopt, std::nullopt, true);
    return accessory;
}

const BerthixDockPreviewAccessory &BerthixDockPreviewAccessory::sectionDivider()
{
    // The divider has no name, target or icon; its access policy is the default fileSystem.
    static const BerthixDockPreviewAccessory accessory(BerthixDockPreviewAccessoryKind::sectionDivider,
                                                       u"system:section-divider"_s, QString(), std::nullopt,
                                                       std::nullopt, std::nullopt);
    return accessory;
}

const BerthixDockPreviewAccessory &BerthixDockPreviewAccessory::trash()
{
    static const BerthixDockPreviewAccessory accessory(BerthixDockPreviewAccessoryKind::trash, u"system:trash"_s,
                                                       u"Trash"_s, HostPaths::processDefault().trashDirectory(),
                                                       std::nullopt, std::nullopt);
    return accessory;
}

double BerthixDockPreviewAccessory::baseDockWidth() const
{
    return m_kind == BerthixDockPreviewAccessoryKind::sectionDivider ? 10 : 58;
}

BerthixDockPreviewAccessory BerthixDockPreviewAccessory::replacingAccessPolicy(
    BerthixDockPreviewAccessoryAccessPolicy accessPolicy) const
{
    BerthixDockPreviewAccessory copy = *this;
    copy.m_accessPolicy = accessPolicy;
    return copy;
}

BerthixDockPreviewAccessory BerthixDockPreviewAccessory::replacingDirectoryPresentation(
    BerthixDockDirectoryPresentation directoryPresentation) const
{
    BerthixDockPreviewAccessory copy = *this;
    // The copy has a presentation even if this accessory had none.
    copy.m_directoryPresentation = std::move(directoryPresentation);
    return copy;
}

bool BerthixDockPreviewAccessory::operator==(const BerthixDockPreviewAccessory &other) const
{
    // Every field takes part, the optional paths and the presentation included, so two accessories
    // that differ only in access policy are unequal.
    return m_kind == other.m_kind && textEquals(m_identity, other.m_identity)
           && textEquals(m_displayName, other.m_displayName) && textEquals(m_targetPath, other.m_targetPath)
           && textEquals(m_iconPath, other.m_iconPath) && m_directoryPresentation == other.m_directoryPresentation
           && m_showsRunningIndicator == other.m_showsRunningIndicator && m_accessPolicy == other.m_accessPolicy;
}

size_t qHash(const BerthixDockPreviewAccessory &accessory, size_t seed)
{
    seed = qHash(accessory.kind(), seed);
    seed = textHash(accessory.identity(), seed);
    seed = textHash(accessory.displayName(), seed);
    seed = hashOptionalText(accessory.targetPath(), seed);
    seed = hashOptionalText(accessory.iconPath(), seed);
    // The presence flag goes in before the presentation's own hash, as in hashOptionalText, so an
    // accessory without a presentation hashes apart from one that has it.
    seed = qHash(accessory.directoryPresentation().has_value(), seed);
    if (accessory.directoryPresentation())
        seed = qHash(*accessory.directoryPresentation(), seed);
    seed = qHash(accessory.showsRunningIndicator(), seed);
    return qHash(accessory.accessPolicy(), seed);
}
