/*
 * Declares the bit set that lists a tile's capabilities, plus the enums, the request key and the
 * resolver that produce one. Each named capability is a single bit in a 64-bit mask, bits 0 to 12.
 * A braced list of capabilities means their union, and `subtracting`, `|` and `&` combine sets
 * without changing either operand. A request key bundles kind, context, mode and the in-Dock flag,
 * and is hashed for the resolver's table. The resolver is a static-only entry point.
 */
#pragma once

#include <QtCore/QHashFunctions>

#include <cstdint>
#include <initializer_list>

// Forward declarations are enough here because `kind()` takes these types only by reference.
class BerthixDockApp;
class BerthixDockLayoutItem;

// What a tile may show and do; the tile views consult it for every visual and gesture.
class BerthixItemCapabilities
{
public:
    constexpr BerthixItemCapabilities() = default;
    // This constructor is `explicit`, so a bare integer never becomes a set by accident. Bits with
    // no named capability are kept as given.
    constexpr explicit BerthixItemCapabilities(std::int64_t rawValue)
        : m_rawValue(rawValue)
    {
    }
    // A list of options stands for their union.
    constexpr BerthixItemCapabilities(std::initializer_list<BerthixItemCapabilities> options)
    {
        for (const BerthixItemCapabilities option : options)
            m_rawValue |= option.m_rawValue;
    }

    // Each constant is defined after the class, because a static member of the class's own type
    // cannot be initialised while the class is still incomplete.
    static const BerthixItemCapabilities runningDot;
    static const BerthixItemCapabilities hoverAnimation;
    static const BerthixItemCapabilities nameLabel;
    static const BerthixItemCapabilities wiggleOnEdit;
    static const BerthixItemCapabilities dimWhenInDock;
    static const BerthixItemCapabilities draggable;
    static const BerthixItemCapabilities deletable;
    static const BerthixItemCapabilities addToDock;
    static const BerthixItemCapabilities contextMenu;
    static const BerthixItemCapabilities changeIcon;
    static const BerthixItemCapabilities addBadge;
    static const BerthixItemCapabilities deleteBadge;
    static const BerthixItemCapabilities lockBadge;

    constexpr std::int64_t rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    // This is true only when every bit of `other` is set, so an empty `other` is always contained.
    // For example, a set of {runningDot, nameLabel} contains nameLabel but not {nameLabel,
    // draggable}.
    constexpr bool contains(BerthixItemCapabilities other) const
    {
        return (m_rawValue & other.m_rawValue) == other.m_rawValue;
    }
    constexpr BerthixItemCapabilities subtracting(BerthixItemCapabilities other) const
    {
        // This clears `other`'s bits; for example, mask 0b101 minus 0b100 gives 0b001. Bits not in
        // this set are simply ignored.
        return BerthixItemCapabilities(m_rawValue & ~other.m_rawValue);
    }
    constexpr BerthixItemCapabilities operator|(BerthixItemCapabilities other) const
    {
        return BerthixItemCapabilities(m_rawValue | other.m_rawValue);
    }
    constexpr BerthixItemCapabilities operator&(BerthixItemCapabilities other) const
    {
        return BerthixItemCapabilities(m_rawValue & other.m_rawValue);
    }
    // Two sets are equal only when their raw masks are identical.
    constexpr bool operator==(const BerthixItemCapabilities &) const = default;

private:
    std::int64_t m_rawValue = 0;
};

// The values run from runningDot = 1 (bit 0) to lockBadge = 4096 (bit 12), so all thirteen fit
// easily in 64 bits.
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::runningDot{std::int64_t{1} << 0};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::hoverAnimation{std::int64_t{1} << 1};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::nameLabel{std::int64_t{1} << 2};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::wiggleOnEdit{std::int64_t{1} << 3};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::dimWhenInDock{std::int64_t{1} << 4};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::draggable{std::int64_t{1} << 5};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::deletable{std::int64_t{1} << 6};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::addToDock{std::int64_t{1} << 7};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::contextMenu{std::int64_t{1} << 8};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::changeIcon{std::int64_t{1} << 9};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::addBadge{std::int64_t{1} << 10};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::deleteBadge{std::int64_t{1} << 11};
inline constexpr BerthixItemCapabilities BerthixItemCapabilities::lockBadge{std::int64_t{1} << 12};

enum class BerthixDockItemKind { app, systemApp, smallSeparator, largeSeparator };

// This is true for both application kinds and false for both separator sizes.
constexpr bool isApp(BerthixDockItemKind kind)
{
    return kind == BerthixDockItemKind::app || kind == BerthixDockItemKind::systemApp;
}

enum class BerthixItemDisplayContext { appGrid, dockPreview, stylePreview };

enum class BerthixItemDisplayMode { view, edit };

// How a dock-preview tile may be edited: moved and removed, added to the profile, or neither.
enum class BerthixDockItemEditBehavior { editable, pinnable, locked };

struct BerthixItemCapabilityRequest
{
    BerthixDockItemKind kind;
    BerthixItemDisplayContext context;
    BerthixItemDisplayMode mode;
    // This field is part of the key, but the resolver's table only stores entries where it is
    // false.
    bool isInDock;

    bool operator==(const BerthixItemCapabilityRequest &) const = default;
};

size_t qHash(const BerthixItemCapabilityRequest &request, size_t seed = 0) noexcept;

class BerthixItemCapabilityResolver
{
public:
    // The class is never instantiated; only its static members are used.
    BerthixItemCapabilityResolver() = delete;

    // The defaults, not in the Dock and `editable`, give the plain table entry for every context.
    static BerthixItemCapabilities capabilities(
        BerthixDockItemKind kind, BerthixItemDisplayContext context, BerthixItemDisplayMode mode, bool isInDock = false,
        BerthixDockItemEditBehavior editBehavior = BerthixDockItemEditBehavior::editable);

    // Both touch the file system: a system application is told by its path with symbolic links resolved.
    static BerthixDockItemKind kind(const BerthixDockApp &app);
    static BerthixDockItemKind kind(const BerthixDockLayoutItem &item);
};
