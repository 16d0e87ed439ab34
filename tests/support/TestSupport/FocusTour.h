#pragma once

#include <CoreUI/Design/ColorContrast.h>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <TestSupport/Keyboard.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace BerthixTesting {

// One stop of a Tab tour: the widget that had the focus, the window as it looked then, and the window at the same
// moment with the focus taken away.
struct FocusStop
{
    QPointer<QWidget> widget;
    QImage windowGrab;
    QImage unfocusedGrab;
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
// has now until it comes back there, and grabs the window at each stop, with the focus and, at once, without it: what
// else the window does meanwhile (a picture that arrives, a layout that settles) then shows in neither. The window
// must be active.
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
    // The window as a person sees it: laid out after whatever changed last, so that every grab shows the places that
    // ownArea finds once the tour is over.
    QCoreApplication::processEvents();
    QWidget *focused = start;
    for (int press = 0; press < limit; ++press) {
        const QImage withFocus = window->grab().toImage();
        focused->clearFocus();
        const QImage withoutFocus = window->grab().toImage();
        focused->setFocus(Qt::TabFocusReason);
        stops.push_back({focused, withFocus, withoutFocus});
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

// Two pixels a few levels apart are the same to a person: so differ the softened edges of a shape drawn a little
// larger or smaller in one picture than in the other.
inline bool sameToTheEye(QRgb first, QRgb second)
{
    constexpr int levels = 4;
    return std::abs(qRed(first) - qRed(second)) <= levels && std::abs(qGreen(first) - qGreen(second)) <= levels
           && std::abs(qBlue(first) - qBlue(second)) <= levels;
}

// How a focus ring shows between two pictures of the same place, one with the focus and one without. The ring is the
// outline of what the focus changes; along each of its four sides, corners aside, every place must have a pixel in
// the ring's band that stands out from what lies under it (the picture without the focus) by 3:1, the contrast a
// focus indicator needs. A ring in nearly the colour of the fill below it changes pixels but is not seen there; what
// the focus changes inside the ring (a selected text, a tint) is not the ring.
struct FocusVisibility
{
    // What the focus changes to the eye, in pixels, and the outline of those changes.
    int changed = 0;
    QRect ring;
    // The places along the ring's sides that were looked at, and those where the ring is not seen.
    int places = 0;
    int unseen = 0;
    // At the first place where it is not seen: the pixel that stood out most, in each picture, and by how much.
    QPoint firstUnseen;
    QColor focusedColor;
    QColor groundColor;
    double firstUnseenContrast = 0;
};

inline FocusVisibility measureFocus(const QImage &focused, const QImage &unfocused, qreal devicePixelRatio = 1)
{
    FocusVisibility visibility;
    const QImage withFocus = focused.convertToFormat(QImage::Format_RGB32);
    const QImage without = unfocused.convertToFormat(QImage::Format_RGB32);
    if (withFocus.size() != without.size())
        return visibility;
    for (int y = 0; y < withFocus.height(); ++y)
        for (int x = 0; x < withFocus.width(); ++x)
            if (!sameToTheEye(withFocus.pixel(x, y), without.pixel(x, y))) {
                ++visibility.changed;
                visibility.ring |= QRect(x, y, 1, 1);
            }
    if (visibility.changed == 0)
        return visibility;

    // A ring two points wide with its softened edge lies within the band; its rounded corners are passed over.
    const int band = int(std::ceil(4 * devicePixelRatio));
    const int corner = int(std::ceil(8 * devicePixelRatio));
    const QRect ring = visibility.ring;
    // One place along a side: the strip of the band across the side there.
    const auto lookAt = [&](const QRect &strip) {
        ++visibility.places;
        double best = 0;
        QPoint bestPoint = strip.topLeft();
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const double contrast =
                    CorvaneCoreUI::contrastRatio(QColor(withFocus.pixel(x, y)), QColor(without.pixel(x, y)));
                if (contrast > best) {
                    best = contrast;
                    bestPoint = QPoint(x, y);
                }
            }
        if (best >= 3.0 || visibility.unseen++ > 0)
            return;
        visibility.firstUnseen = bestPoint;
        visibility.focusedColor = withFocus.pixelColor(bestPoint);
        visibility.groundColor = without.pixelColor(bestPoint);
        visibility.firstUnseenContrast = best;
    };
    const int depthAcross = std::min(band, ring.height());
    const int depthAlong = std::min(band, ring.width());
    const int skipAcross = std::min(corner, ring.width() / 4);
    const int skipAlong = std::min(corner, ring.height() / 4);
    for (int x = ring.left() + skipAcross; x <= ring.right() - skipAcross; ++x) {
        lookAt(QRect(x, ring.top(), 1, depthAcross));
        lookAt(QRect(x, ring.bottom() + 1 - depthAcross, 1, depthAcross));
    }
    for (int y = ring.top() + skipAlong; y <= ring.bottom() - skipAlong; ++y) {
        lookAt(QRect(ring.left(), y, depthAlong, 1));
        lookAt(QRect(ring.right() + 1 - depthAlong, y, depthAlong, 1));
    }
    return visibility;
}

// A focus a person sees: `focused` must change to the eye from `unfocused`, a picture of the same place without the
// focus, and the ring it draws must stand out from what lay there all along, as measureFocus tells.
inline void expectFocusSeen(const QImage &focused, const QImage &unfocused, const std::string &where)
{
    const FocusVisibility visibility = measureFocus(focused, unfocused, focused.devicePixelRatio());
    EXPECT_GT(visibility.changed, 0) << where << ", shows no focus";
    EXPECT_EQ(visibility.unseen, 0)
        << where << ", shows a focus ring that can't be seen all along: at " << visibility.unseen << " of "
        << visibility.places
        << " places along its sides nothing stands out from what lies under it by 3:1; at the first, ("
        << visibility.firstUnseen.x() << ", " << visibility.firstUnseen.y() << "), "
        << visibility.focusedColor.name().toStdString() << " over " << visibility.groundColor.name().toStdString()
        << " stands out most, by " << visibility.firstUnseenContrast << ":1";
}

// Every stop of the tour must show its focus where a person sees it, in its own part of the window.
inline void expectEveryStopShowsFocus(const QWidget *window, const std::vector<FocusStop> &stops)
{
    ASSERT_GT(stops.size(), 1u) << "the window has fewer than two focus stops";
    const qreal ratio = stops.front().windowGrab.devicePixelRatio();
    for (std::size_t index = 0; index < stops.size(); ++index) {
        const FocusStop &stop = stops[index];
        ASSERT_TRUE(stop.widget) << "stop " << index << " went away during the tour";
        const QRect area = ownArea(stop.widget, stops, window);
        const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
        expectFocusSeen(stop.windowGrab.copy(pixels), stop.unfocusedGrab.copy(pixels),
                        "stop " + std::to_string(index + 1) + " of " + std::to_string(stops.size()) + ", "
                            + describeStop(stop.widget));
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
