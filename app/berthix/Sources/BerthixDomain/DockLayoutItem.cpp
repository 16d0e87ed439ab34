/*
 * Stores one layout tile as five optional texts and works out from them whether it is a separator,
 * which size it is, or the application it stands for. A tile counts as a separator if either its
 * item type is a separator type or its bundle identifier carries the separator prefix. The type is
 * read first and the prefix second, and an unknown suffix falls back to the small size. Tiles are
 * written to and read from JSON by key, and reading also accepts two alternative keys.
 */
#include "DockLayoutItem.h"

#include <BerthixDomain/KeyedForm.h>

using namespace BerthixDomain;

namespace {

bool isSeparatorTypeText(const std::optional<QString> &text)
{
    return text && BerthixDockLayoutItem::separatorTypes().contains(*text);
}

bool hasSeparatorPrefix(const std::optional<QString> &bundleID)
{
    // QString::startsWith is case-sensitive by default, so the prefix must match exactly.
    return bundleID && bundleID->startsWith(BerthixDockLayoutItem::separatorPrefix());
}

} // namespace

BerthixDockLayoutItem BerthixDockLayoutItem::fromApp(const BerthixDockApp &app)
{
    return persisted(app.bundleID(), app.path(), app.name(), app.iconPath(), appItemType());
}

BerthixDockLayoutItem BerthixDockLayoutItem::separator(const QString &separatorType)
{
    // An unknown type falls back to the small size. A "spacer" tile is stored as identifier
    // "__separator:spacer", display name "spacer" and item type "spacer", so both separator
    // markers agree.
    const QString type = separatorTypes().contains(separatorType) ? separatorType : smallSpacerType();
    return persisted(separatorPrefix() + type, std::nullopt, type, std::nullopt, type);
}

BerthixDockLayoutItem BerthixDockLayoutItem::persisted(std::optional<QString> bundleID, std::optional<QString> appPath,
                                                       std::optional<QString> displayName,
                                                       std::optional<QString> iconPath, std::optional<QString> itemType)
{
    // No validation happens here; whatever fields are given are kept, and the query methods make
    // sense of them later.
    BerthixDockLayoutItem item;
    item.m_bundleID = std::move(bundleID);
    item.m_appPath = std::move(appPath);
    item.m_displayName = std::move(displayName);
    item.m_iconPath = std::move(iconPath);
    item.m_itemType = std::move(itemType);
    return item;
}

const QString &BerthixDockLayoutItem::separatorPrefix()
{
    // Function-local statics are built once on first use, and C++ makes that first initialisation
    // thread-safe.
    static const QString prefix = QStringLiteral("__separator:");
    return prefix;
}

const QString &BerthixDockLayoutItem::smallSpacerType()
{
    static const QString type = QStringLiteral("small-spacer");
    return type;
}

const QString &BerthixDockLayoutItem::spacerType()
{
    static const QString type = QStringLiteral("spacer");
    return type;
}

const QString &BerthixDockLayoutItem::appItemType()
{
    static const QString type = QStringLiteral("app");
    return type;
}

const TextSet &BerthixDockLayoutItem::separatorTypes()
{
    static const TextSet types{smallSpacerType(), spacerType()};
    return types;
}

bool BerthixDockLayoutItem::isSeparator() const
{
    return isSeparatorTypeText(m_itemType) || hasSeparatorPrefix(m_bundleID);
}

std::optional<QString> BerthixDockLayoutItem::separatorType() const
{
    // The item type wins over the prefix. "__separator:spacer" with no type gives "spacer", while
    // "__separator:wide" gives "small-spacer".
    if (isSeparatorTypeText(m_itemType))
        return m_itemType;
    if (!hasSeparatorPrefix(m_bundleID))
        return std::nullopt;
    const QString rest = m_bundleID->mid(separatorPrefix().size());
    return separatorTypes().contains(rest) ? rest : smallSpacerType();
}

std::optional<BerthixDockApp> BerthixDockLayoutItem::asDockApp() const
{
    // Any separator marker, or a missing identifier, rules out an application. The item type is
    // not otherwise checked, so a tile with no type still counts as an application.
    if (isSeparatorTypeText(m_itemType) || !m_bundleID || hasSeparatorPrefix(m_bundleID))
        return std::nullopt;
    if (!m_appPath || !m_displayName)
        return std::nullopt;
    // Only the identifier, path, name and icon come from the tile; the remaining record fields are
    // fixed.
    return BerthixDockApp(*m_bundleID, *m_appPath, *m_displayName, m_iconPath, std::nullopt, 0, std::nullopt);
}

QString BerthixDockLayoutItem::sortTitle() const
{
    // A tile made by separator() has its type as its display name, so it returns the type here;
    // "separator" remains only for a separator tile with neither.
    if (m_displayName)
        return *m_displayName;
    if (const auto type = separatorType())
        return *type;
    return QStringLiteral("separator");
}

QJsonObject BerthixDockLayoutItem::toJson() const
{
    QJsonObject object;
    // The keys are the ones fromJson reads first, so a written tile reads back with the same
    // fields.
    insertIfPresent(object, u"bundle_id", m_bundleID);
    insertIfPresent(object, u"app_path", m_appPath);
    insertIfPresent(object, u"display_name", m_displayName);
    insertIfPresent(object, u"icon_path", m_iconPath);
    insertIfPresent(object, u"item_type", m_itemType);
    return object;
}

BerthixDockLayoutItem BerthixDockLayoutItem::fromJson(const QJsonObject &object)
{
    const KeyedReader reader(object);
    std::optional<QString> bundleID = reader.optionalText(u"bundle_id");
    std::optional<QString> appPath = reader.optionalText(u"app_path");
    // The alternative keys are read only when the primary key is absent; when both are present,
    // the primary key wins.
    if (!appPath)
        appPath = reader.optionalText(u"path");
    std::optional<QString> displayName = reader.optionalText(u"display_name");
    if (!displayName)
        displayName = reader.optionalText(u"name");
    std::optional<QString> iconPath = reader.optionalText(u"icon_path");
    std::optional<QString> itemType = reader.optionalText(u"item_type");
    return persisted(std::move(bundleID), std::move(appPath), std::move(displayName), std::move(iconPath),
                     std::move(itemType));
}

bool BerthixDockLayoutItem::operator==(const BerthixDockLayoutItem &other) const
{
    // All five fields must match, including the icon path, so the same application with a
    // different icon is a different tile.
    return textEquals(m_bundleID, other.m_bundleID) && textEquals(m_appPath, other.m_appPath)
           && textEquals(m_displayName, other.m_displayName) && textEquals(m_iconPath, other.m_iconPath)
           && textEquals(m_itemType, other.m_itemType);
}
