#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QLabel;
class QZTextLabel;

namespace CorvaneCoreUI {

// A sidebar row's content: the symbol and the title, both in the selected colours while the row is selected. A row
// with an activation (the footer) runs it on mouse press and is never selected; other rows leave clicks to the list.
class NavigationCellView final : public QWidget
{
public:
    NavigationCellView(const QString &title, const QString &systemSymbolName, std::function<void()> activation);

    void setNavigationSelected(bool selected);
    bool isNavigationSelected() const { return m_isNavigationSelected; }
    QString title() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void updateSymbolAppearance();

    QLabel *m_symbol;
    QZTextLabel *m_title;
    QString m_systemSymbolName;
    bool m_isNavigationSelected = false;
    std::function<void()> m_activation;
};

// Paints a selected row's rounded background, inset at top and bottom, in the selection colour of the appearance in
// force, and a focus ring round the row the keyboard is on while the list has the focus: on a selected row inside the
// selection, in a colour that stands out from it. The row's cell draws the rest.
class NavigationRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace CorvaneCoreUI
