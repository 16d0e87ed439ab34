/*
 * Defines the about library's text table, a fixed list of 13 resource keys read from the
 * ":/ModAbout" resources. Each enumerator finds its key by position in the list.
 */
#include "ModAboutL10n.h"

// In the order of the enumeration: a key's string is found by its position.
template<>
const BaseLocalization::KeyedTable<ModAboutL10nKey, 13> &ModAboutL10n::table()
{
    // Built once, on the first call. A new text needs an enumerator and a key in the same
    // position, and the count raised in both files.
    static const BaseLocalization::KeyedTable<ModAboutL10nKey, 13> shared(
        {{
            QStringLiteral("page.title"),
            QStringLiteral("page.introduction"),
            QStringLiteral("section.legal_information"),
            QStringLiteral("action.open_document"),
            QStringLiteral("document.privacy_policy"),
            QStringLiteral("document.privacy_policy_detail"),
            QStringLiteral("document.user_agreement"),
            QStringLiteral("document.user_agreement_detail"),
            QStringLiteral("message.legal_unavailable"),
            QStringLiteral("format.version_and_build"),
            QStringLiteral("format.version_only"),
            QStringLiteral("format.build_only"),
            QStringLiteral("message.version_unavailable"),
        }},
        QStringLiteral(":/ModAbout"));
    return shared;
}
