#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The tiles of the Dock that stand around the applications and that no layout owns: the Finder before them, and
// after them the divider, the Dock's other items (folders and files) and the Trash.

enum class BerthixDockPreviewAccessoryKind {
    finder,
    // Between the applications and the other items.
    sectionDivider,
    // A folder or file among the Dock's other items.
    persistentOther,
    trash,
};

inline size_t qHash(BerthixDockPreviewAccessoryKind kind, size_t seed = 0)
{
    return qHash(static_cast<int>(kind), seed);
}

// How the picture of an accessory may be obtained.
enum class BerthixDockPreviewAccessoryAccessPolicy {
    // From the item on disk: its icon and, for a stack, the folder's items.
    fileSystem,
    // Without reading the item: a generic folder icon stands for it.
    genericFolderIcon,
};

QString toRaw(BerthixDockPreviewAccessoryAccessPolicy policy);
// Only the exact raw values give a policy.
std::optional<BerthixDockPreviewAccessoryAccessPolicy> berthixDockPreviewAccessoryAccessPolicyFromRaw(
    const QString &raw);

inline size_t qHash(BerthixDockPreviewAccessoryAccessPolicy policy, size_t seed = 0)
{
    return qHash(static_cast<int>(policy), seed);
}

// One file shown in the picture of a stack.
class BerthixDockStackPreviewItem
{
public:
    BerthixDockStackPreviewItem(QString path, QString displayName, QString sourceRevision = {});

    const QString &path() const { return m_path; }
    const QString &displayName() const { return m_displayName; }
    // Identifies the version of the file it was listed from, as the lister gives it; only stored and compared.
    const QString &sourceRevision() const { return m_sourceRevision; }

    bool operator==(const BerthixDockStackPreviewItem &other) const;

private:
    QString m_path;
    QString m_displayName;
    QString m_sourceRevision;
};

size_t qHash(const BerthixDockStackPreviewItem &item, size_t seed = 0);

// How the Dock shows one of its other items, with the Dock's own codes copied unchanged.
class BerthixDockDirectoryPresentation
{
public:
    // The most items a stack's picture uses; the record itself keeps whatever it is given.
    static constexpr qsizetype maximumPreviewItemCount = 3;

    BerthixDockDirectoryPresentation(QString tileType, qint64 displayAs, qint64 arrangement, qint64 showAs,
                                     QList<BerthixDockStackPreviewItem> previewItems = {});

    // "directory-tile" for a folder, "file-tile" for a file.
    const QString &tileType() const { return m_tileType; }
    // 0 is a stack.
    qint64 displayAs() const { return m_displayAs; }
    // The sort order of the stack.
    qint64 arrangement() const { return m_arrangement; }
    qint64 showAs() const { return m_showAs; }
    const QList<BerthixDockStackPreviewItem> &previewItems() const { return m_previewItems; }

    // A folder shown as a stack.
    bool rendersAsStack() const;
    BerthixDockDirectoryPresentation replacingPreviewItems(QList<BerthixDockStackPreviewItem> previewItems) const;

    bool operator==(const BerthixDockDirectoryPresentation &other) const;

private:
    QString m_tileType;
    qint64 m_displayAs;
    qint64 m_arrangement;
    qint64 m_showAs;
    QList<BerthixDockStackPreviewItem> m_previewItems;
};

size_t qHash(const BerthixDockDirectoryPresentation &presentation, size_t seed = 0);

// One accessory tile.
class BerthixDockPreviewAccessory
{
public:
    BerthixDockPreviewAccessory(
        BerthixDockPreviewAccessoryKind kind, QString identity, QString displayName, std::optional<QString> targetPath,
        std::optional<QString> iconPath, std::optional<BerthixDockDirectoryPresentation> directoryPresentation,
        bool showsRunningIndicator = false,
        BerthixDockPreviewAccessoryAccessPolicy accessPolicy = BerthixDockPreviewAccessoryAccessPolicy::fileSystem);

    // The built-in accessories, made once on first use. The Finder and the Trash point into the host's folders;
    // the Trash is the current user's, as it was on first use.
    static const BerthixDockPreviewAccessory &finder();
    static const BerthixDockPreviewAccessory &sectionDivider();
    static const BerthixDockPreviewAccessory &trash();

    BerthixDockPreviewAccessoryKind kind() const { return m_kind; }
    // Stable key among the accessories; those of the Dock's other items begin "system:persistent-other:".
    const QString &identity() const { return m_identity; }
    // Empty for the divider.
    const QString &displayName() const { return m_displayName; }
    const std::optional<QString> &targetPath() const { return m_targetPath; }
    const std::optional<QString> &iconPath() const { return m_iconPath; }
    // For the Dock's other items, when the builder knows it; absent for the built-in accessories.
    const std::optional<BerthixDockDirectoryPresentation> &directoryPresentation() const
    {
        return m_directoryPresentation;
    }
    bool showsRunningIndicator() const { return m_showsRunningIndicator; }
    BerthixDockPreviewAccessoryAccessPolicy accessPolicy() const { return m_accessPolicy; }

    // Points on the dock strip before its scale factor: 10 for the divider, 58 for every other accessory.
    double baseDockWidth() const;

    BerthixDockPreviewAccessory replacingAccessPolicy(BerthixDockPreviewAccessoryAccessPolicy accessPolicy) const;
    BerthixDockPreviewAccessory replacingDirectoryPresentation(
        BerthixDockDirectoryPresentation directoryPresentation) const;

    bool operator==(const BerthixDockPreviewAccessory &other) const;

private:
    BerthixDockPreviewAccessoryKind m_kind;
    QString m_identity;
    QString m_displayName;
    std::optional<QString> m_targetPath;
    std::optional<QString> m_iconPath;
    std::optional<BerthixDockDirectoryPresentation> m_directoryPresentation;
    bool m_showsRunningIndicator;
    BerthixDockPreviewAccessoryAccessPolicy m_accessPolicy;
};

size_t qHash(const BerthixDockPreviewAccessory &accessory, size_t seed = 0);
