/*
 * Supplies the update library's six lookup keys, one per ModUpdateL10nKey, together with the Qt
 * resource prefix ":/ModUpdate".
 */
#include "ModUpdateL10n.h"

// In the order of the enumeration: a key's string is found by its position.
template<>
const BaseLocalization::KeyedTable<ModUpdateL10nKey, 6> &ModUpdateL10n::table()
{
    // A function-local static, built once on first use with thread-safe initialisation and shared
    // by every later call. Adding a key means adding its string at the matching position and
    // raising the size 6 here and in the header.
    static const BaseLocalization::KeyedTable<ModUpdateL10nKey, 6> shared({{
                                                                              QStringLiteral("update.available.title"),
                                                                              QStringLiteral("update.available.body"),
                                                                              QStringLiteral("update.required.title"),
                                                                              QStringLiteral("update.required.body"),
                                                                              QStringLiteral("update.current.title"),
                                                                              QStringLiteral("update.current.body"),
                                                                          }},
                                                                          QStringLiteral(":/ModUpdate"));
    return shared;
}
