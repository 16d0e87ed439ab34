#pragma once

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The built-in icon styles. Wherever a style is stored, its raw value is stored as text.
enum class BerthixIconStyleID {
    roseGold,
    arcticMist,
    obsidian,
    sakura,
    amberDusk,
    silverAsh,
    deepOcean,
    matcha,
    lavenderHaze,
    midnightBlue,
    darkLuxe,
    coralPeach,
    lilacDream,
    tiffanyMint,
    berryWine,
    mono,
};

enum class BerthixIconStyleCategory {
    palette, // every style but `mono`
    lineArt, // `mono` alone
};

QString toRaw(BerthixIconStyleID style);
// Only the exact raw values (case-sensitive, no trimming) give a style.
std::optional<BerthixIconStyleID> berthixIconStyleIDFromRaw(const QString &raw);

BerthixIconStyleCategory category(BerthixIconStyleID style);
// Whether the style is offered to the user; `mono` is recognised but not offered.
bool isAvailable(BerthixIconStyleID style);

// All sixteen styles in declaration order.
const QList<BerthixIconStyleID> &allIconStyles();
// The offered styles, in declaration order.
const QList<BerthixIconStyleID> &availableIconStyles();

inline size_t qHash(BerthixIconStyleID style, size_t seed = 0)
{
    return qHash(static_cast<int>(style), seed);
}

inline size_t qHash(BerthixIconStyleCategory category, size_t seed = 0)
{
    return qHash(static_cast<int>(category), seed);
}
