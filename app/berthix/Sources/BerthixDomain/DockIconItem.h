#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockLayoutItem.h>
#include <BerthixDomain/ItemCapabilities.h>

// The size of a separator tile; the raw values are the separator types of the layout items.
enum class BerthixDockSeparatorItem {
    small, // "small-spacer"
    large, // "spacer"
};

QString toRaw(BerthixDockSeparatorItem separator);
// Exactly "small-spacer" or "spacer", case-sensitive; any other text gives none. A layout item's separator type is
// read the same way.
std::optional<BerthixDockSeparatorItem> berthixDockSeparatorItemFromRaw(const QString &raw);
// The keyed form is the raw value alone; any other value fails to decode.
BerthixDockSeparatorItem berthixDockSeparatorItemFromJson(const QJsonValue &value);
BerthixDockItemKind dockKind(BerthixDockSeparatorItem separator);
// Points on the dock strip before its scale factor.
double baseDockWidth(BerthixDockSeparatorItem separator);
// [small, large].
const QList<BerthixDockSeparatorItem> &allDockSeparatorItems();

inline size_t qHash(BerthixDockSeparatorItem separator, size_t seed = 0)
{
    return qHash(static_cast<int>(separator), seed);
}

// One tile the product UI draws: an application or a separator.
class BerthixDockIconItem
{
public:
    using Content = std::variant<BerthixDockApp, BerthixDockSeparatorItem>;

    static BerthixDockIconItem fromApp(BerthixDockApp app);
    static BerthixDockIconItem fromSeparator(BerthixDockSeparatorItem separator);
    // A separator for a separator tile (its item type decides before its bundle identifier); an application for a
    // tile with bundle identifier, application path and display name; none for anything else.
    static std::optional<BerthixDockIconItem> fromLayoutItem(const BerthixDockLayoutItem &item);

    const Content &content() const { return m_content; }
    std::optional<BerthixDockApp> app() const;
    std::optional<BerthixDockSeparatorItem> separator() const;

    // Resolves the symbolic links of an application's path on every call, to tell a system application.
    BerthixDockItemKind kind() const;
    // The tile as a layout item: an application tile or a separator of its size.
    BerthixDockLayoutItem layoutItem() const;
    // "app:" and the bundle identifier, or "separator:" and the raw value; nothing else enters it.
    QString identity() const;
    // 58 for an application and a large separator, 29 for a small one.
    double baseDockWidth() const;

    bool operator==(const BerthixDockIconItem &) const = default;

private:
    explicit BerthixDockIconItem(Content content);

    Content m_content;
};

size_t qHash(const BerthixDockIconItem &item, size_t seed = 0);

// The flags of one tile; only `isInDock` and `editBehavior` enter its capabilities, the product UI reads the rest.
struct BerthixDockIconItemState
{
    bool isRunning = false;
    // The application already stands in the layout that the app grid adds to.
    bool isInDock = false;
    bool hasCustomIcon = false;
    // The tile does not belong to the current result.
    bool isExcludedFromCurrentResult = false;
    BerthixDockItemEditBehavior editBehavior = BerthixDockItemEditBehavior::editable;

    bool operator==(const BerthixDockIconItemState &) const = default;
};

size_t qHash(const BerthixDockIconItemState &state, size_t seed = 0);

// A tile in a place and mode, with its flags.
struct BerthixDockIconItemPresentation
{
    BerthixDockIconItem item;
    BerthixItemDisplayContext context;
    BerthixItemDisplayMode mode;
    BerthixDockIconItemState state;

    BerthixItemCapabilities capabilities() const;

    bool operator==(const BerthixDockIconItemPresentation &) const = default;
};

size_t qHash(const BerthixDockIconItemPresentation &presentation, size_t seed = 0);
