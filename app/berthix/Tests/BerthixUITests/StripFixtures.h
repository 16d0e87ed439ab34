/*
 * Builds test inputs for the dock strip: string lists, apps whose identifier and bundle path
 * derive from a display name, and strip icon items for apps or separators. Both icon builders pair
 * the item with its own identity, an optional draft index and an edit behavior that defaults to
 * editable.
 */
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <initializer_list>

#include <BerthixDomain/DockApp.h>
#include <BerthixDomain/DockIconItem.h>
#include <BerthixDomain/DockLayoutItem.h>

#include <BerthixUI/DockStrip/DockStripItem.h>

// Small builders of the values the strip tests feed in.
namespace BerthixUITesting {

// Each literal is decoded as UTF-8, in order.
inline QStringList texts(std::initializer_list<const char *> values)
{
    QStringList result;
    for (const char *value : values)
        result.append(QString::fromUtf8(value));
    return result;
}

inline BerthixDockApp app(const QString &name, std::optional<QString> iconPath = std::nullopt)
{
    // For "Safari" this gives identifier "com.example.safari" and path "/Applications/Safari.app";
    // names differing only in case share an identifier.
    return BerthixDockApp(QStringLiteral("com.example.") + name.toLower(),
                          QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name, std::move(iconPath),
                          std::nullopt, 0, std::nullopt);
}

inline BerthixDockStripItem appIcon(const QString &name, std::optional<qsizetype> draftIndex = std::nullopt,
                                    BerthixDockItemEditBehavior behavior = BerthixDockItemEditBehavior::editable)
{
    const BerthixDockIconItem item = BerthixDockIconItem::fromApp(app(name));
    return BerthixDockStripItem::icon({item, item.identity(), draftIndex, behavior});
}

// Unlike appIcon, the draft index has no default here.
inline BerthixDockStripItem separatorIcon(BerthixDockSeparatorItem size, std::optional<qsizetype> draftIndex,
                                          BerthixDockItemEditBehavior behavior = BerthixDockItemEditBehavior::editable)
{
    const BerthixDockIconItem item = BerthixDockIconItem::fromSeparator(size);
    return BerthixDockStripItem::icon({item, item.identity(), draftIndex, behavior});
}

} // namespace BerthixUITesting
