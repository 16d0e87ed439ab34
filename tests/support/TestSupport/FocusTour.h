#pragma once

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <TestSupport/Keyboard.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BerthixTesting {

// One stop of a Tab tour: the widget that had the focus and the window as it looked then.
struct FocusStop
{
    QPointer<QWidget> widget;
    QImage windowGrab;
};

// The name a failure gives a stop: its object name, else its accessible name, else its class.
inline std::string describeStop(const QWidget *stop)
{
    if (!stop)
        return "(gone)";
    QString name = stop->objectName();
    if (name.isEmpty())
        name = stop->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(stop->metaObject()->className()), name).toStdString();
}

// Presses Tab as a person does, each press going to whatever has the focus at that moment, from the focus the window
// has now until it comes back there, and grabs the window at each stop. The window must be active.
inline std::vector<FocusStop> tabTour(QWidget *window, int limit = 40)
{
    std::vector<FocusStop> stops;
    QWidget *start = QApplication::focusWidget();
    // A window without a focus yet starts at its first Tab stop, as the first Tab press would.
    for (QWidget *next = window->nextInFocusChain(); (!start || start->window() != window) && next && next != window;
         next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)) {
            next->setFocus(Qt::TabFocusReason);
            start = QApplication::focusWidget();
        }
    }
    if (!start)
        return stops;
    QWidget *focused = start;
    for (int press = 0; press < limit; ++press) {
        stops.push_back({focused, window->grab().toImage()});
        focused = BerthixKeyboard::pressKey(Qt::Key_Tab);
        if (!focused || focused == start || focused->window() != window)
            break;
    }
    return stops;
}

// The part of the window that belongs to `stop` alone: its widest ancestor below the window that holds no other
// stop of the tour, in window coordinates. A focus shown anywhere in it counts, as a field's chrome draws it.
inline QRect ownArea(const QWidget *stop, const std::vector<FocusStop> &stops, const QWidget *window)
{
    const QWidget *area = stop;
    for (const QWidget *parent = stop->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        const bool holdsAnother = std::any_of(stops.cbegin(), stops.cend(), [&](const FocusStop &other) {
            return other.widget && other.widget != stop && parent->isAncestorOf(other.widget);
        });
        if (holdsAnother)
            break;
        area = parent;
    }
    return QRect(area->mapTo(window, QPoint(0, 0)), area->size()) & window->rect();
}

// Every stop of the tour must look different while it has the focus from how it looks once the focus moved on to the
// next stop (the last compared with the first).
inline void expectEveryStopShowsFocus(const QWidget *window, const std::vector<FocusStop> &stops)
{
    ASSERT_GT(stops.size(), 1u) << "the window has fewer than two focus stops";
    const qreal ratio = stops.front().windowGrab.devicePixelRatio();
    for (std::size_t index = 0; index < stops.size(); ++index) {
        const FocusStop &stop = stops[index];
        const FocusStop &next = stops[(index + 1) % stops.size()];
        ASSERT_TRUE(stop.widget) << "stop " << index << " went away during the tour";
        const QRect area = ownArea(stop.widget, stops, window);
        const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
        EXPECT_NE(stop.windowGrab.copy(pixels), next.windowGrab.copy(pixels))
            << "stop " << index + 1 << " of " << stops.size() << " shows no focus: " << describeStop(stop.widget);
    }
}

// The stops in tour order, described.
inline std::vector<std::string> describeStops(const std::vector<FocusStop> &stops)
{
    std::vector<std::string> names;
    for (const FocusStop &stop : stops)
        names.push_back(describeStop(stop.widget));
    return names;
}

} // namespace BerthixTesting
