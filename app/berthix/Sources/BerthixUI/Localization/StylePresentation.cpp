/*
 * Gives icon styles and style categories their titles and descriptions in the language in force at
 * each call. Each style picks its pair of keys from a fixed 16-entry table, indexed by the enum's
 * underlying value. The table therefore has to follow `BerthixIdentityStyleID`'s declaration
 * order, and each style value has to be below 16. Categories take one of two keys, and a key
 * becomes text only when it is asked for.
 */
#include "StylePresentation.h"

#include <BerthixUI/Localization/BerthixL10n.h>

#include <array>

namespace BerthixUI {

namespace {

using BerthixL10n::Key;

// The pair of localization keys for one style: its title and its description.
struct StyleKeys
{
    Key title;
    Key description;
};

// In the order of BerthixIconStyleID.
constexpr std::array<StyleKeys, 16> styleKeys{{
    {Key::styleRoseGoldTitle, Key::styleRoseGoldDescription},
    {Key::styleArcticMistTitle, Key::styleArcticMistDescription},
    {Key::styleObsidianTitle, Key::styleObsidianDescription},
    {Key::styleSakuraTitle, Key::styleSakuraDescription},
    {Key::styleAmberDuskTitle, Key::styleAmberDuskDescription},
    {Key::styleSilverAshTitle, Key::styleSilverAshDescription},
    {Key::styleDeepOceanTitle, Key::styleDeepOceanDescription},
    {Key::styleMatchaTitle, Key::styleMatchaDescription},
    {Key::styleLavenderHazeTitle, Key::styleLavenderHazeDescription},
    {Key::styleMidnightBlueTitle, Key::styleMidnightBlueDescription},
    {Key::styleDarkLuxeTitle, Key::styleDarkLuxeDescription},
    {Key::styleCoralPeachTitle, Key::styleCoralPeachDescription},
    {Key::styleLilacDreamTitle, Key::styleLilacDreamDescription},
    {Key::styleTiffanyMintTitle, Key::styleTiffanyMintDescription},
    {Key::styleBerryWineTitle, Key::styleBerryWineDescription},
    {Key::styleMonoTitle, Key::styleMonoDescription},
}};

} // namespace

QString displayTitle(BerthixIconStyleID style)
{
    // `operator[]` on `std::array` does no bounds check, so the style's underlying value must
    // index an existing entry.
    return BerthixL10n::text(styleKeys[std::size_t(style)].title);
}

QString description(BerthixIconStyleID style)
{
    return BerthixL10n::text(styleKeys[std::size_t(style)].description);
}

QString displayTitle(BerthixIconStyleCategory category)
{
    // Any category other than `palette` is given the line-art title.
    return BerthixL10n::text(category == BerthixIconStyleCategory::palette ? Key::styleCategoryPalette
                                                                           : Key::styleCategoryLineArt);
}

} // namespace BerthixUI
