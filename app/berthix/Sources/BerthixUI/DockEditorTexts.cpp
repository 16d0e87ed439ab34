/*
 * Hands the dock editor its texts: plain keys resolve through BerthixL10n, formatted keys through
 * BerthixStatus::localized, and an item's title through the domain's title().
 */
#include "DockEditorTexts.h"

#include <BerthixUI/Localization/BerthixL10n.h>
#include <BerthixUI/Localization/DomainPresentation.h>

namespace BerthixUI {

QString dockEditorText(const QString &key)
{
    return BerthixL10n::resolve(key);
}

QString dockEditorFormat(const QString &key, const QString &argument)
{
    return localizedText(BerthixStatus::localized(key, {argument}));
}

} // namespace BerthixUI

QString BerthixUI::dockItemTitle(const BerthixDockIconItem &item)
{
    return title(item);
}
