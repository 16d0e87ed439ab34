#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

enum class ModUpdateL10nKey : std::uint8_t {
    availableTitle,
    availableBody,
    requiredTitle,
    requiredBody,
    currentTitle,
    currentBody,
};

// The update library's texts, from its own "Localizable" table.
using ModUpdateL10n = BaseLocalization::LibraryTexts<ModUpdateL10nKey, 6>;
template<>
const BaseLocalization::KeyedTable<ModUpdateL10nKey, 6> &ModUpdateL10n::table();
