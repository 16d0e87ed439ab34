#include "DockEditorTexts.h"

#include <BaseLocalization/QZLocalizationCenter.h>
#include <BaseLocalization/QZLocalizationTable.h>

#include <BerthixDomain/DockIconItem.h>

namespace BerthixUI {

namespace {

const QZLocalizationTable &table()
{
    static const QZLocalizationTable localizable(QStringLiteral("Localizable"), QStringLiteral(":/BerthixUI"),
                                                 QZLocalizationCenter::shared());
    return localizable;
}

} // namespace

QString dockEditorText(const QString &key)
{
    return table().resolve(key);
}

QString dockEditorFormat(const QString &key, const QString &argument)
{
    return table().format(key, {argument});
}

} // namespace BerthixUI

QString BerthixUI::dockItemTitle(const BerthixDockIconItem &item)
{
    if (const std::optional<BerthixDockApp> app = item.app())
        return app->name();
    return dockEditorText(item.separator() == BerthixDockSeparatorItem::small ? QStringLiteral("dock_separator.small")
                                                                              : QStringLiteral("dock_separator.large"));
}
