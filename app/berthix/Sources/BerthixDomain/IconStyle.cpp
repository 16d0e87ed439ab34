/*
 * Maps each built-in style to its stored text and parses that text back through a lookup table
 * built once from `allIconStyles`. It also sorts styles into a category and decides whether each
 * one is offered. The style list is built on first use from the numeric range that runs from
 * `roseGold` to `mono`. `availableIconStyles` filters that list with `isAvailable`, so `mono` is
 * in the full list but not in the offered one.
 */
#include "IconStyle.h"

#include <BerthixDomain/CanonicalText.h>

using namespace BerthixDomain;
using namespace Qt::StringLiterals;

QString toRaw(BerthixIconStyleID style)
{
    switch (style) {
    case BerthixIconStyleID::roseGold:
        return u"palette_rose_gold"_s;
    case BerthixIconStyleID::arcticMist:
        return u"palette_arctic_mist"_s;
    case BerthixIconStyleID::obsidian:
        return u"palette_obsidian"_s;
    case BerthixIconStyleID::sakura:
        return u"palette_sakura"_s;
    case BerthixIconStyleID::amberDusk:
        return u"palette_amber_dusk"_s;
    case BerthixIconStyleID::silverAsh:
        return u"palette_silver_ash"_s;
    case BerthixIconStyleID::deepOcean:
        return u"palette_deep_ocean"_s;
    case BerthixIconStyleID::matcha:
        return u"palette_matcha"_s;
    case BerthixIconStyleID::lavenderHaze:
        return u"palette_lavender_haze"_s;
    case BerthixIconStyleID::midnightBlue:
        return u"palette_midnight_blue"_s;
    case BerthixIconStyleID::darkLuxe:
        return u"palette_dark_luxe"_s;
    case BerthixIconStyleID::coralPeach:
        return u"palette_coral_peach"_s;
    case BerthixIconStyleID::lilacDream:
        return u"palette_lilac_dream"_s;
    case BerthixIconStyleID::tiffanyMint:
        return u"palette_tiffany_mint"_s;
    case BerthixIconStyleID::berryWine:
        return u"palette_berry_wine"_s;
    case BerthixIconStyleID::mono:
        return u"line_mono"_s;
    }
    return {};
}

std::optional<BerthixIconStyleID> berthixIconStyleIDFromRaw(const QString &raw)
{
    // Built on first call from each style's `toRaw`, so parsing and `toRaw` cannot drift apart.
    // Lookup follows `TextMap`'s key comparison.
    static const TextMap<BerthixIconStyleID> byRaw = [] {
        TextMap<BerthixIconStyleID> map;
        for (const BerthixIconStyleID style : allIconStyles())
            map.insert(toRaw(style), style);
        return map;
    }();
    const auto found = byRaw.constFind(raw);
    // Any text that is not exactly one of the sixteen raw values gives no style.
    if (found == byRaw.cend())
        return std::nullopt;
    return found.value();
}

BerthixIconStyleCategory category(BerthixIconStyleID style)
{
    // Only `mono` is line art; every other style is a palette.
    return style == BerthixIconStyleID::mono ? BerthixIconStyleCategory::lineArt : BerthixIconStyleCategory::palette;
}

bool isAvailable(BerthixIconStyleID style)
{
    return style != BerthixIconStyleID::mono;
}

const QList<BerthixIconStyleID> &allIconStyles()
{
    static const QList<BerthixIconStyleID> styles = [] {
        QList<BerthixIconStyleID> list;
        // The loop relies on the enumerators running without gaps from `roseGold` (0) to `mono`
        // (15), giving sixteen entries. A style declared after `mono` would be left out unless the
        // upper bound changes.
        for (int value = static_cast<int>(BerthixIconStyleID::roseGold);
             value <= static_cast<int>(BerthixIconStyleID::mono); ++value)
            list.append(static_cast<BerthixIconStyleID>(value));
        return list;
    }();
    return styles;
}

const QList<BerthixIconStyleID> &availableIconStyles()
{
    static const QList<BerthixIconStyleID> styles = [] {
        QList<BerthixIconStyleID> list;
        // This keeps declaration order and drops only `mono`, leaving fifteen entries.
        for (const BerthixIconStyleID style : allIconStyles()) {
            if (isAvailable(style))
                list.append(style);
        }
        return list;
    }();
    return styles;
}
