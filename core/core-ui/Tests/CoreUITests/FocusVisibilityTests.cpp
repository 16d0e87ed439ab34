#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <TestSupport/FocusTour.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A light window's background, the kit's light accent and selection, and the selection's text colour.
const QColor window(232, 232, 232);
const QColor accent(0, 122, 255);
const QColor selection(0, 99, 225);
const QColor white(255, 255, 255);

QImage picture(const std::function<void(QPainter &)> &draw)
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(window);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void ring(QPainter &painter, const QColor &color, const QRectF &rect = QRectF(1, 1, 58, 28))
{
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    painter.strokePath(path, QPen(color, 2));
}

void selectionFill(QPainter &painter, const QRectF &rect = QRectF(0, 0, 60, 30))
{
    QPainterPath path;
    path.addRoundedRect(rect, 6, 6);
    painter.fillPath(path, selection);
}

} // namespace

// The measure the focus tours judge by: a ring must stand out from what lies under it all along its sides; a ring in
// nearly the colour of the fill below it is not seen, nor is a stretch of one, nor one in the colour of the window.
TEST(FocusVisibilityTest, ARingIsSeenOnlyWhereItStandsOutFromWhatLiesUnderIt)
{
    struct Case
    {
        const char *name;
        std::function<void(QPainter &)> unfocused;
        std::function<void(QPainter &)> focused;
        bool changed;
        bool seenAllAlong;
    };
    const auto nothing = [](QPainter &) {};
    const auto selected = [](QPainter &p) { selectionFill(p); };
    const Case cases[] = {
        {"the accent ring on the window", nothing, [](QPainter &p) { ring(p, accent); }, true, true},
        {"the accent ring on the selection", selected,
         [](QPainter &p) {
             selectionFill(p);
             ring(p, accent);
         },
         true, false},
        {"a white ring inside the selection", selected,
         [](QPainter &p) {
             selectionFill(p);
             ring(p, white, QRectF(3, 3, 54, 24));
         },
         true, true},
        {"the accent ring half over a selection", [](QPainter &p) { selectionFill(p, QRectF(30, 0, 30, 30)); },
         [](QPainter &p) {
             selectionFill(p, QRectF(30, 0, 30, 30));
             ring(p, accent);
         },
         true, false},
        {"a ring in the window's own colour", nothing, [](QPainter &p) { ring(p, window); }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BerthixTesting::FocusVisibility visibility =
            BerthixTesting::measureFocus(picture(c.focused), picture(c.unfocused));
        EXPECT_EQ(visibility.changed > 0, c.changed);
        EXPECT_EQ(visibility.unseen == 0, c.seenAllAlong) << visibility.unseen << " of " << visibility.places;
    }
}
