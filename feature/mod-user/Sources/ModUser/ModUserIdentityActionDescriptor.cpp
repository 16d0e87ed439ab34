/*
 * Stores the four descriptor fields by moving each by-value argument into its member, leaving the
 * arguments empty.
 */
#include "ModUserIdentityActionDescriptor.h"

ModUserIdentityActionDescriptor::ModUserIdentityActionDescriptor(QString id, std::function<QString()> title,
                                                                 QString systemSymbolName,
                                                                 std::optional<QString> accessibilityIdentifier)
    : id(std::move(id))
    , title(std::move(title))
    , systemSymbolName(std::move(systemSymbolName))
    , accessibilityIdentifier(std::move(accessibilityIdentifier))
{
}
