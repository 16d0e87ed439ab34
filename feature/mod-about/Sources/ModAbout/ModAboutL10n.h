/*
 * Names the about page's texts as a byte-sized enumeration and declares the specialised table that
 * ModAboutL10n.cpp defines.
 */
#pragma once

#include <BaseLocalization/LibraryTexts.h>

#include <cstdint>

enum class ModAboutL10nKey : std::uint8_t {
    pageTitle,
    introduction,
    legalInformation,
    openDocument,
    privacyPolicy,
    privacyPolicyDetail,
    userAgreement,
    userAgreementDetail,
    legalUnavailable,
    versionAndBuild,
    versionOnly,
    buildOnly,
    versionUnavailable,
};

// The about page's texts, from the about library's own "Localizable" table.
using ModAboutL10n = BaseLocalization::LibraryTexts<ModAboutL10nKey, 13>;
// Declared here so that every file using ModAboutL10n links to the one definition in
// ModAboutL10n.cpp.
template<>
const BaseLocalization::KeyedTable<ModAboutL10nKey, 13> &ModAboutL10n::table();
