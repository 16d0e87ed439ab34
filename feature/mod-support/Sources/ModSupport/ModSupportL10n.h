#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

enum class ModSupportL10nKey : std::uint8_t {
    account,
    settings,
    feedback,
    about,
    returnHome,
    quit,
};

// The support library's texts, from its own "Localizable" table.
using ModSupportL10n = BaseLocalization::LibraryTexts<ModSupportL10nKey, 6>;
template<>
const BaseLocalization::KeyedTable<ModSupportL10nKey, 6> &ModSupportL10n::table();
