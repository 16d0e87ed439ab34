#pragma once

#include <QAccessible>
#include <QVariant>

#include <initializer_list>

class QWidget;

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

// A composite view's label: its non-empty texts in order, joined by ". ".
QString composedLabel(std::initializer_list<QString> texts);

} // namespace QZAccessibility
