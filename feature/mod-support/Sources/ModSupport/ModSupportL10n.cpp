#include "ModSupportL10n.h"

// In the order of the enumeration: a key's string is found by its position.
template<>
const BaseLocalization::KeyedTable<ModSupportL10nKey, 6> &ModSupportL10n::table()
{
    static const BaseLocalization::KeyedTable<ModSupportL10nKey, 6> shared(
        {{
            QStringLiteral("support.section.account"),
            QStringLiteral("support.section.settings"),
            QStringLiteral("support.section.feedback"),
            QStringLiteral("support.section.about"),
            QStringLiteral("support.return_home"),
            QStringLiteral("support.quit"),
        }},
        QStringLiteral(":/ModSupport"));
    return shared;
}
