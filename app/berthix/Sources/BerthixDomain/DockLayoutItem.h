#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

#include <BerthixDomain/CanonicalText.h>
#include <BerthixDomain/DockApp.h>

// One tile of a profile's layout: an application tile or a separator. A separator carries the identifier
// "__separator:" + its type in `bundleID`, so layouts can be keyed, compared and stored by `bundleID` alike.
// Every field is optional and fixed at construction.
class BerthixDockLayoutItem
{
public:
    // An item with no field present.
    BerthixDockLayoutItem() = default;

    // An application tile: item type "app"; the last-used date, use count and hue are not carried.
    static BerthixDockLayoutItem fromApp(const BerthixDockApp &app);
    // A separator tile; a type other than the two separator types becomes "small-spacer".
    static BerthixDockLayoutItem separator(const QString &separatorType);
    // An item from stored values, taken exactly as given; nothing is checked or normalised.
    static BerthixDockLayoutItem persisted(std::optional<QString> bundleID, std::optional<QString> appPath,
                                           std::optional<QString> displayName, std::optional<QString> iconPath,
                                           std::optional<QString> itemType);

    static const QString &separatorPrefix();
    static const QString &smallSpacerType();
    static const QString &spacerType();
    static const QString &appItemType();
    static const BerthixDomain::TextSet &separatorTypes();

    const std::optional<QString> &bundleID() const { return m_bundleID; }
    const std::optional<QString> &appPath() const { return m_appPath; }
    const std::optional<QString> &displayName() const { return m_displayName; }
    const std::optional<QString> &iconPath() const { return m_iconPath; }
    const std::optional<QString> &itemType() const { return m_itemType; }

    bool isSeparator() const;
    // "small-spacer" or "spacer" for every separator, absent for every other item.
    std::optional<QString> separatorType() const;
    // The application record of a complete application tile (not a separator, with bundle identifier,
    // application path and display name all present); absent otherwise.
    std::optional<BerthixDockApp> asDockApp() const;
    // The tile's title in edit messages and its key in name order.
    QString sortTitle() const;

    // Keys "bundle_id", "app_path", "display_name", "icon_path", "item_type"; the older "path" and "name"
    // are read only in place of a missing or null "app_path" and "display_name", and never written.
    QJsonObject toJson() const;
    static BerthixDockLayoutItem fromJson(const QJsonObject &object);

    bool operator==(const BerthixDockLayoutItem &other) const;

private:
    std::optional<QString> m_bundleID;
    std::optional<QString> m_appPath;
    std::optional<QString> m_displayName;
    std::optional<QString> m_iconPath;
    std::optional<QString> m_itemType;
};
