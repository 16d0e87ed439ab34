#pragma once

#include <QAccessible>
#include <QRect>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

class QWidget;

// A view that paints a row of items of which at most one is selected (segments, tabs), for assistive technology to
// see each item as an element of its own. The view implements this beside QWidget and registers with
// `QZAccessibility::setItemGroup`.
class QZAccessibleItems
{
public:
    virtual ~QZAccessibleItems() = default;

    virtual QStringList accessibleItemTitles() const = 0;
    // In the view's coordinates.
    virtual QRect accessibleItemRect(int index) const = 0;
    // −1 when none is selected.
    virtual int accessibleSelectedItem() const = 0;
    // An assistive technology's press on an item, which selects it as the user's click does.
    virtual void accessibleSelectItem(int index) = 0;
};

// What kit views tell assistive technology about themselves beyond Qt's own widgets: a role, a value, a selected
// flag, an enabled state of their own and whether they are hidden from it. The views set these as properties; one
// accessible factory, installed with the first of them, reads them back for every kit view, so a change shows the
// next time an assistive technology asks. Main thread only.
namespace QZAccessibility {

void setRole(QWidget *view, QAccessible::Role role);
void setValue(QWidget *view, const QVariant &value);
void setSelected(QWidget *view, bool selected);
// For views that keep enabled apart from QWidget's (which would hand their clicks to the parent).
void setElementEnabled(QWidget *view, bool enabled);
void setHidden(QWidget *view, bool hidden);

// Shows an item view (which implements QZAccessibleItems) as a `groupRole` element with one child of `itemRole` per
// item, checkable and checked while selected; its value is the selected item's title.
void setItemGroup(QWidget *view, QAccessible::Role groupRole, QAccessible::Role itemRole);
// Tells assistive technology that an item group in a window moved its selection from `previous` to its current item
// (either −1): the checked state of both items and the group's value changed.
void postItemSelection(QWidget *view, int previous);

// A composite view's label: its non-empty texts in order, joined by ". ".
QString composedLabel(std::initializer_list<QString> texts);

} // namespace QZAccessibility
