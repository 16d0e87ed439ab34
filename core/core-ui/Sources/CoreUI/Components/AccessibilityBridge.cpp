/*
 * Records what is posted while a Recording is active and passes notifications on as Qt
 * accessibility events; announcements are only recorded. Each Recording makes itself the active
 * one when constructed.
 */
#include "AccessibilityBridge.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

namespace QZAccessibilityBridge {

namespace {

// Points at the newest Recording. A second one replaces the first, and destroying either clears
// this only while it is still the active one, so the first never becomes active again.
Recording *activeRecording = nullptr;

} // namespace

void record(Record entry)
{
    if (activeRecording)
        activeRecording->m_records.push_back(std::move(entry));
}

Recording::Recording()
{
    activeRecording = this;
}

Recording::~Recording()
{
    if (activeRecording == this)
        activeRecording = nullptr;
}

void post(QWidget *source, Notification notification)
{
    // Recorded before the event is sent, whether or not assistive technology is listening.
    record({source, notification, {}});
    switch (notification) {
    case Notification::titleChanged: {
        QAccessibleEvent event(source, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case Notification::valueChanged: {
        QAccessibleValueChangeEvent event(source, {});
        QAccessible::updateAccessibility(&event);
        break;
    }
    case Notification::layoutChanged: {
        QAccessibleEvent event(source, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
        break;
    }
    case Notification::checkedChanged: {
        // Only the checked flag is set in the change set: the event says that the flag changed,
        // not what it now is.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(source, changed);
        QAccessible::updateAccessibility(&event);
        break;
    }
    }
}

void postItemCheckedChange(QWidget *source, int item)
{
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(source);
    QAccessibleInterface *element = group ? group->child(item) : nullptr;
    // Nothing is recorded or sent when the source has no accessible interface or no child at that
    // index.
    if (!element)
        return;
    record({source, Notification::checkedChanged, {}, AnnouncementPriority::medium, item});
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(element, changed);
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget *source, const QString &text, AnnouncementPriority priority)
{
    record({source, std::nullopt, text, priority});
}

bool isInWindow(const QWidget *view)
{
    return view->window()->windowHandle() != nullptr;
}

} // namespace QZAccessibilityBridge
