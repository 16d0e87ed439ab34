#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

// One action of the identity bar's popover. The bar asks for the title each time it shows it, on the main thread,
// so the owner can answer in the language in force; a chosen action is reported by its id.
struct ModUserIdentityActionDescriptor
{
    ModUserIdentityActionDescriptor(QString id, std::function<QString()> title, QString systemSymbolName,
                                    std::optional<QString> accessibilityIdentifier);

    QString id;
    std::function<QString()> title;
    QString systemSymbolName;
    // None: the bar makes one from its own prefix.
    std::optional<QString> accessibilityIdentifier;
};
