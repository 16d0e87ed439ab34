#pragma once

#include <QString>

#include <CoreUI/SplitLayoutMetrics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QZPage;
class QZPageStackWindowController;

// One destination of a page-stack window's sidebar. Its title and symbol are asked again whenever its row or the
// window title is refreshed, so they follow the language; its root page is built afresh every time it is chosen.
class QZPageStackNavigationItem
{
public:
    using RootPageFactory = std::function<std::shared_ptr<QZPage>(QZPageStackWindowController &)>;

    // An empty identifier stops the program.
    QZPageStackNavigationItem(QString id, std::function<QString()> title, std::function<QString()> systemSymbolName,
                              RootPageFactory makeRootPage);

    const QString &id() const { return m_id; }
    QString title() const { return m_title(); }
    QString systemSymbolName() const { return m_systemSymbolName(); }
    std::shared_ptr<QZPage> makeRootPage(QZPageStackWindowController &controller) const
    {
        return m_makeRootPage(controller);
    }

private:
    QString m_id;
    std::function<QString()> m_title;
    std::function<QString()> m_systemSymbolName;
    RootPageFactory m_makeRootPage;
};

// The sidebar's last row, which runs its action on mouse press and is never selected.
class QZPageStackNavigationFooterAction
{
public:
    // An empty symbol name stops the program.
    QZPageStackNavigationFooterAction(std::function<QString()> title, QString systemSymbolName,
                                      std::function<void()> perform);

    QString title() const { return m_title(); }
    const QString &systemSymbolName() const { return m_systemSymbolName; }
    void perform() const { m_perform(); }

private:
    std::function<QString()> m_title;
    QString m_systemSymbolName;
    std::function<void()> m_perform;
};

// Whether the return-home button draws its bezel.
enum class QZPageStackReturnHomeStyle { bordered, plain };

// A sidebar: a return-home button above the items in display order and an optional footer action.
class QZPageStackNavigationConfiguration
{
public:
    // At least one item, distinct identifiers and an initial item among them, else the program stops. Without
    // split metrics the design's split layout in force now applies.
    QZPageStackNavigationConfiguration(
        std::function<QString()> returnHomeTitle, std::vector<QZPageStackNavigationItem> items, QString initialItemID,
        std::optional<QZPageStackNavigationFooterAction> footerAction,
        QZPageStackReturnHomeStyle returnHomeStyle = QZPageStackReturnHomeStyle::bordered,
        std::optional<QZSplitLayoutMetrics> splitMetrics = std::nullopt);

    QString returnHomeTitle() const { return m_returnHomeTitle(); }
    const std::vector<QZPageStackNavigationItem> &items() const { return m_items; }
    const QString &initialItemID() const { return m_initialItemID; }
    const QZSplitLayoutMetrics &splitMetrics() const { return m_splitMetrics; }
    QZPageStackReturnHomeStyle returnHomeStyle() const { return m_returnHomeStyle; }
    const std::optional<QZPageStackNavigationFooterAction> &footerAction() const { return m_footerAction; }

    // The first item with this identifier.
    const QZPageStackNavigationItem *item(const QString &id) const;
    std::optional<int> row(const QString &id) const;

private:
    std::function<QString()> m_returnHomeTitle;
    std::vector<QZPageStackNavigationItem> m_items;
    QString m_initialItemID;
    QZSplitLayoutMetrics m_splitMetrics;
    QZPageStackReturnHomeStyle m_returnHomeStyle;
    std::optional<QZPageStackNavigationFooterAction> m_footerAction;
};
