/*
 * Builds and checks the value types that describe a page-stack sidebar: its items, an optional
 * footer action and the configuration that groups them. Each constructor stores its arguments and
 * stops the program through precondition when a rule is broken. As a result, every configuration
 * that exists has items with distinct identifiers and an initial item among them. Lookups by
 * identifier scan the items in display order.
 */
#include "PageStackNavigation.h"

#include <QSet>

#include <CoreUI/Design/LiveDesign.h>
#include <CoreUI/Precondition.h>

#include <algorithm>

using CorvaneCoreUI::precondition;

QZPageStackNavigationItem::QZPageStackNavigationItem(QString id, std::function<QString()> title,
                                                     std::function<QString()> systemSymbolName,
                                                     RootPageFactory makeRootPage)
    : m_id(std::move(id))
    , m_title(std::move(title))
    , m_systemSymbolName(std::move(systemSymbolName))
    , m_makeRootPage(std::move(makeRootPage))
{
    precondition(!m_id.isEmpty(), "a sidebar item's identifier must not be empty");
}

QZPageStackNavigationFooterAction::QZPageStackNavigationFooterAction(std::function<QString()> title,
                                                                     QString systemSymbolName,
                                                                     std::function<void()> perform)
    : m_title(std::move(title))
    , m_systemSymbolName(std::move(systemSymbolName))
    , m_perform(std::move(perform))
{
    precondition(!m_systemSymbolName.isEmpty(), "a sidebar footer action needs a symbol");
}

QZPageStackNavigationConfiguration::QZPageStackNavigationConfiguration(
    std::function<QString()> returnHomeTitle, std::vector<QZPageStackNavigationItem> items, QString initialItemID,
    std::optional<QZPageStackNavigationFooterAction> footerAction, QZPageStackReturnHomeStyle returnHomeStyle,
    std::optional<QZSplitLayoutMetrics> splitMetrics)
    : m_returnHomeTitle(std::move(returnHomeTitle))
    , m_items(std::move(items))
    , m_initialItemID(std::move(initialItemID))
    , m_splitMetrics(splitMetrics.value_or(QZUIDesign::current().component().splitLayout))
    , m_returnHomeStyle(returnHomeStyle)
    , m_footerAction(std::move(footerAction))
{
    // Duplicates show up as a size difference: four items carrying three distinct identifiers give
    // a set of 3 against 4 items, and the program stops.
    precondition(!m_items.empty(), "a sidebar needs at least one item");
    QSet<QString> ids;
    for (const QZPageStackNavigationItem &item : m_items)
        ids.insert(item.id());
    precondition(ids.size() == qsizetype(m_items.size()), "a sidebar's item identifiers must be distinct");
    precondition(ids.contains(m_initialItemID), "a sidebar's initial item must be one of its items");
}

const QZPageStackNavigationItem *QZPageStackNavigationConfiguration::item(const QString &id) const
{
    // A linear scan; since the constructor makes identifiers distinct, the first match is the only
    // one. Null when nothing matches.
    const auto found =
        std::find_if(m_items.cbegin(), m_items.cend(), [&id](const auto &item) { return item.id() == id; });
    return found == m_items.cend() ? nullptr : &*found;
}

std::optional<int> QZPageStackNavigationConfiguration::row(const QString &id) const
{
    const auto found =
        std::find_if(m_items.cbegin(), m_items.cend(), [&id](const auto &item) { return item.id() == id; });
    if (found == m_items.cend())
        return std::nullopt;
    // The iterator distance is the display row, which matches the sidebar list, where item rows
    // come first in this order and any footer row comes last.
    return int(found - m_items.cbegin());
}
